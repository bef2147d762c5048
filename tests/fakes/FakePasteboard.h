#pragma once

#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"

#include <functional>

namespace norvexa::fakes {

class FakePasteboard : public platform::Pasteboard {
public:
    platform::PasteboardSnapshot snapshot() override { return items; }
    qint64 changeCount() override {
        ++changeCountReads;
        if (pendingWrite && --pendingWrite->pollsLeft <= 0) {
            write(pendingWrite->items);
            pendingWrite.reset();
        }
        return count;
    }
    std::optional<QString> plainText() override {
        for (const auto& item : std::as_const(items))
            for (const auto& [type, data] : item)
                if (type == u"text/plain")
                    return QString::fromUtf8(data);
        return std::nullopt;
    }
    void restore(const platform::PasteboardSnapshot& snapshot) override {
        ++restores;
        write(snapshot);
    }

    void write(const platform::PasteboardSnapshot& contents) {
        items = contents;
        ++count;
    }
    // An application that answers the copy after the given number of polls.
    void writeLater(const platform::PasteboardSnapshot& contents, int polls) {
        pendingWrite = {contents, polls};
    }

    static platform::PasteboardSnapshot text(const QString& s) {
        return {{{QStringLiteral("text/plain"), s.toUtf8()}}};
    }

    struct PendingWrite {
        platform::PasteboardSnapshot items;
        int pollsLeft = 0;
    };
    platform::PasteboardSnapshot items;
    qint64 count = 0;
    std::optional<PendingWrite> pendingWrite;
    int changeCountReads = 0;
    int restores = 0;
};

class FakeKeySynthesizer : public platform::KeySynthesizer {
public:
    bool postCopy() override {
        ++copies;
        if (onCopy)
            onCopy();
        return posts;
    }
    int copies = 0;
    bool posts = true;
    std::function<void()> onCopy;
};

} // namespace norvexa::fakes
