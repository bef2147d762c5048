#include "app/BuiltInTexts.h"

namespace norvexa {

bool usesEnglishInterface(const QString& preferredOutputLanguage) {
    return preferredOutputLanguage.toLower().startsWith(u"en");
}

bool usesEnglishPrompts(const QString& preferredOutputLanguage) {
    const QString lower = preferredOutputLanguage.toLower();
    return lower == u"english" || lower == u"en" || lower == u"en-us";
}

} // namespace norvexa
