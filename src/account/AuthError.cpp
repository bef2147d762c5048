#include "account/AuthError.h"

#include "app/BuiltInTexts.h"
#include "app/UserPreferences.h"

namespace norvexa {

QString AuthError::description(const QString& preferredOutputLanguage) const {
    if (kind_ == Kind::notConfigured)
        return texts::firebaseNotConfigured.in(preferredOutputLanguage);
    return payload_;
}

QString AuthError::errorDescription() const {
    return description(UserPreferences().preferredOutputLanguage());
}

const char* AuthError::what() const noexcept {
    // Fixed texts: what() may end up in a log, the payload may not.
    switch (kind_) {
    case Kind::server:
        return "sign-in failed at the token service";
    case Kind::notConfigured:
        return "sign-in is not configured";
    case Kind::transport:
        return "the token service could not be reached";
    case Kind::decoding:
        return "the token service's reply could not be read";
    }
    return "sign-in failed";
}

} // namespace norvexa
