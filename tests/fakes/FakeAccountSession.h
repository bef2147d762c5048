#pragma once

// A sign-in whose state and ID token the test sets directly.

#include "account/AccountSession.h"
#include "account/AuthError.h"

#include <QObject>

#include <QCoroSignal>

namespace norvexa::fakes {

class FakeAccountSession : public QObject, public AccountSession {
    Q_OBJECT
public:
    bool signedIn = true;
    std::optional<QString> token = QStringLiteral("id-token-alice");
    QString tokenFailure; // when set, idToken() fails with this message
    bool isRestored = true;
    int tokenRequests = 0;

    void finishRestore() {
        isRestored = true;
        Q_EMIT restoreFinished();
    }

    QCoro::Task<> restored() override {
        if (!isRestored)
            co_await qCoro(this, &FakeAccountSession::restoreFinished);
    }
    bool isSignedIn() const override { return signedIn; }
    QCoro::Task<std::optional<QString>> idToken() override {
        ++tokenRequests;
        if (!tokenFailure.isEmpty())
            throw AuthError::server(tokenFailure);
        co_return signedIn ? token : std::nullopt;
    }

Q_SIGNALS:
    void restoreFinished();
};

} // namespace norvexa::fakes
