#pragma once

#include "DrevanCore/Model/DrevanError.h"

#include <exception>
#include <iostream>
#include <string>

// What the helper processes of the cross-process tests share: the start signal and the way they report.
namespace drevan::testing {

// Says "ready", then waits for a line on standard input, so that every process of a test acts at the same
// moment.
inline void waitForGo() {
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

// A probe's `main`: the status `run` returns; a DrevanError printed as "error: " and its message, status 1;
// any other failure on standard error after the probe's `name`, status 2.
template <class Run> int runProbe(const char* name, Run&& run) {
    try {
        return run();
    } catch (const DrevanError& error) {
        std::cout << "error: " << error.errorDescription() << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << std::endl;
        return 2;
    }
}

} // namespace drevan::testing
