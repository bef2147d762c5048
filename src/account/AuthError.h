#pragma once

#include <QString>

#include <exception>

namespace norvexa {

// Why a sign-in or a token refresh failed. The description is what the
// sign-in views show; the not-configured text follows the output language at
// the moment it is read.
class AuthError : public std::exception {
public:
    enum class Kind {
        server,        // the token service's message, "HTTP <status>", or an unfinished sign-in
        notConfigured, // no API key, no refresh token, or an unusable token-service address
        transport,     // no reply (no connection, time-out, reply too large)
        decoding,      // a success reply that is not the expected JSON
    };

    static AuthError server(QString message) { return {Kind::server, std::move(message)}; }
    static AuthError notConfigured() { return {Kind::notConfigured, {}}; }
    static AuthError transport(QString description) { return {Kind::transport, std::move(description)}; }
    static AuthError decoding(QString description) { return {Kind::decoding, std::move(description)}; }

    Kind kind() const { return kind_; }
    QString description(const QString& preferredOutputLanguage) const;
    // The description in the user's current output language.
    QString errorDescription() const;
    const char* what() const noexcept override;

private:
    AuthError(Kind kind, QString payload)
        : kind_(kind)
        , payload_(std::move(payload)) {}

    Kind kind_;
    QString payload_;
};

} // namespace norvexa
