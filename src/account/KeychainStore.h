#pragma once

#include "platform/SecretStore.h"

#include <QString>

namespace norvexa {

// The secret store over QtKeychain (the Secret Service on Linux): one item per
// account name under one service name. The insecure fallback stays off, so
// without a secret service nothing is written in the clear.
class KeychainStore : public platform::SecretStore {
public:
    explicit KeychainStore(QString service);

    QCoro::Task<std::optional<QString>> get(QString account) override;
    QCoro::Task<> set(QString value, QString account) override;
    QCoro::Task<> remove(QString account) override;

private:
    QString service_;
};

} // namespace norvexa
