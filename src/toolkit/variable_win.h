#pragma once
// A value shared by several widgets (the radio buttons of one group, a check
// button and the page that reads it).
#include <cstddef>
#include <functional>
#include <vector>

namespace qm {

template <class T>
class Variable {
public:
    explicit Variable(T value = T{}) : value_(value) {}
    T get() const { return value_; }
    void set(T value) {
        value_ = value;
        for (auto& listener : listeners_)
            if (listener) listener();
    }
    size_t listen(std::function<void()> listener) {
        listeners_.push_back(std::move(listener));
        return listeners_.size() - 1;
    }
    void forget(size_t handle) {
        if (handle < listeners_.size()) listeners_[handle] = nullptr;
    }

private:
    T value_;
    std::vector<std::function<void()>> listeners_;
};
using IntVar = Variable<int>;
using BoolVar = Variable<bool>;

}  // namespace qm
