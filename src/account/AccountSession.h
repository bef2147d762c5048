#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace norvexa {

// What the notes backend client and the sync engine need of the sign-in.
class AccountSession {
public:
    virtual ~AccountSession() = default;
    // Completes once the sign-in saved at the last run has been read back.
    virtual QCoro::Task<> restored() = 0;
    virtual bool isSignedIn() const = 0;
    // The ID token for one backend call; absent when signed out. May refresh
    // the token first, and fails (throws AuthError) when that fails.
    virtual QCoro::Task<std::optional<QString>> idToken() = 0;
};

} // namespace norvexa
