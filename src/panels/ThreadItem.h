#pragma once

#include <QString>

#include <optional>

namespace norvexa {

// One follow-up shown in the island; an absent answer shows the thinking line.
struct ThreadItem {
    QString question;
    std::optional<QString> answer;
    friend bool operator==(const ThreadItem&, const ThreadItem&) = default;
};

} // namespace norvexa
