#include "account/KeychainStore.h"

#include <QStringDecoder>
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
    // Bytes that are not UTF-8 (an item another program stored) read as absent,
    // not as a text full of replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(job->binaryData());
    if (utf8.hasError())
        co_return std::nullopt;
    co_return text;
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
