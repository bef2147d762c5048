#include "account/KeychainStore.h"

#include <QTimer>

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace norvexa {

namespace {
struct LaterDelete {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Starts the job on a later turn, so that its finished signal can never come
// before the awaiter listens, and waits for it.
template <typename Job> QCoro::Task<> runJob(Job* job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QTimer::singleShot(0, job, [job] { job->start(); });
    co_await qCoro(job, &QKeychain::Job::finished);
}
} // namespace

KeychainStore::KeychainStore(QString service)
    : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainStore::get(QString account) {
    std::unique_ptr<QKeychain::ReadPasswordJob, LaterDelete> job(new QKeychain::ReadPasswordJob(service_));
    job->setKey(account);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> KeychainStore::set(QString value, QString account) {
    std::unique_ptr<QKeychain::WritePasswordJob, LaterDelete> job(new QKeychain::WritePasswordJob(service_));
    job->setKey(account);
    job->setTextData(value);
    co_await runJob(job.get());
}

QCoro::Task<> KeychainStore::remove(QString account) {
    std::unique_ptr<QKeychain::DeletePasswordJob, LaterDelete> job(
        new QKeychain::DeletePasswordJob(service_));
    job->setKey(account);
    co_await runJob(job.get());
}

} // namespace norvexa
