#pragma once

// An in-memory secret store. Every operation completes on a later turn of the
// event loop, as the real one does, and is recorded.

#include "platform/SecretStore.h"

#include <QMap>
#include <QStringList>

#include <QCoroTimer>

namespace norvexa::fakes {

class FakeSecretStore : public platform::SecretStore {
public:
    QMap<QString, QString> items;
    QStringList operations; // "get uid", "set uid", "remove uid"
    int delayMs = 0;

    QCoro::Task<std::optional<QString>> get(QString account) override {
        operations << QStringLiteral("get ") + account;
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        if (!items.contains(account))
            co_return std::nullopt;
        co_return items.value(account);
    }
    QCoro::Task<> set(QString value, QString account) override {
        operations << QStringLiteral("set ") + account;
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        items.insert(account, value);
    }
    QCoro::Task<> remove(QString account) override {
        operations << QStringLiteral("remove ") + account;
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        items.remove(account);
    }
};

} // namespace norvexa::fakes
