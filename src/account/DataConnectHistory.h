#pragma once

#include "notes/NotesBackend.h"

#include <QJsonValue>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class QNetworkAccessManager;

namespace norvexa {

class AccountSession;

// The client of the notes backend: four named GraphQL operations sent to its
// HTTP execute surface with a JSON object of variables. The user is known to
// the backend only by the ID token header.
class DataConnectHistory : public QObject, public NotesBackend {
    Q_OBJECT
public:
    static inline const QString baseUrlKey = QStringLiteral("NORVEXA_DATACONNECT_URL");
    static inline const QString apiKeyKey = QStringLiteral("FIREBASE_API_KEY");

    DataConnectHistory(AccountSession& auth, QNetworkAccessManager& network, QObject* parent = nullptr);

    QCoro::Task<bool> saveProfile(std::optional<QString> hearAbout, std::optional<QString> role,
                                  std::optional<QString> industry);
    QCoro::Task<bool> createNote(ReadingNote note) override;
    QCoro::Task<FollowUpUpload> addFollowUps(QUuid noteID, QList<FollowUpExchange> exchanges) override;
    QCoro::Task<QList<ReadingNote>> list() override;

    // An id in the 36-character UUID form, or 32 hexadecimal digits with the
    // hyphens anywhere or nowhere.
    static std::optional<QUuid> uuidFromDataConnect(QStringView text);
    // The internet date-and-time form (RFC 3339), with or without fractional seconds.
    static std::optional<Instant> parseInternetDateTime(QStringView text);

    struct Failure {
        QString domain;
        int code = 0;
        QString description;
        bool reportedByBackend = false; // an error status or GraphQL "errors": the backend's own word
    };

private:
    using Variables = QMap<QString, std::optional<QString>>;
    struct Outcome {
        std::optional<Failure> failure;
        QJsonValue data;
    };

    static bool isConfigured();
    QCoro::Task<Outcome> execute(QString kind, QString operation, Variables variables);
    static void logFailure(const QString& line, const Failure& failure);

    AccountSession& auth_;
    QNetworkAccessManager& network_;
};

} // namespace norvexa
