#pragma once
// The boxes of the benchmarks and probes: a box would wait for a click, so
// it is printed instead, and a question is answered no.
#include <cstdio>
#include <string>

#include "base/services.h"

namespace qm::bench {

class PrintedBoxes : public MessageBoxes {
public:
    void show(MessageKind, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "box [%s] %s\n", title.c_str(), text.c_str());
    }
    bool ask(const std::string& title, const std::string& text) override {
        show(MessageKind::information, title, text);
        return false;
    }
    bool ask_default_no(const std::string& title, const std::string& text) override { return ask(title, text); }
};

}  // namespace qm::bench
