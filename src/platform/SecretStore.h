#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace norvexa::platform {

// Small secrets (the sign-in's tokens and ids) kept by the desktop's secret
// service under one fixed service name, one item per account name. Failures
// are never reported: a failed read gives absent, a failed write or delete
// leaves whatever was there.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The item's text (possibly empty); absent when there is none or it cannot be read.
    virtual QCoro::Task<std::optional<QString>> get(QString account) = 0;
    // Replaces the item.
    virtual QCoro::Task<> set(QString value, QString account) = 0;
    // Removes the item; nothing happens when there is none.
    virtual QCoro::Task<> remove(QString account) = 0;
};

} // namespace norvexa::platform
