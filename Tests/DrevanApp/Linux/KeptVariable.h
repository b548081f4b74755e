#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace drevan::testing {

// A variable of the test process's environment as it was when this was made, put back when it goes: set
// to the same value, or unset if it was not set. The tests of a process share its environment.
class KeptVariable final {
public:
    explicit KeptVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    ~KeptVariable() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

} // namespace drevan::testing
