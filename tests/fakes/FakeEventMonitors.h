#pragma once

#include "platform/EventMonitors.h"

#include <QMap>

namespace norvexa::fakes {

// Records installed monitors and lets a test deliver events to them.
class FakeEventMonitors : public platform::EventMonitors {
public:
    struct Monitor {
        bool global = true;
        platform::EventMask events = 0;
        GlobalHandler globalHandler;
        LocalHandler localHandler;
    };

    Token addGlobalMonitor(platform::EventMask events, GlobalHandler handler) override {
        monitors.insert(++lastToken, {true, events, std::move(handler), {}});
        return lastToken;
    }
    Token addLocalMonitor(platform::EventMask events, LocalHandler handler) override {
        monitors.insert(++lastToken, {false, events, {}, std::move(handler)});
        return lastToken;
    }
    void removeMonitor(Token token) override { monitors.remove(token); }

    // Delivers to every matching global monitor.
    void sendGlobal(const platform::InputEvent& e) {
        const auto copy = monitors;
        for (const auto& m : copy)
            if (m.global && (m.events & platform::mask(e.type)))
                m.globalHandler(e);
    }
    // Delivers to the local monitors; true when one swallowed the event.
    bool sendLocal(const platform::InputEvent& e) {
        const auto copy = monitors;
        for (const auto& m : copy)
            if (!m.global && (m.events & platform::mask(e.type)) && m.localHandler(e))
                return true;
        return false;
    }
    int count(bool global) const {
        int n = 0;
        for (const auto& m : monitors)
            n += m.global == global;
        return n;
    }

    QMap<Token, Monitor> monitors;
    Token lastToken = 0;
};

} // namespace norvexa::fakes
