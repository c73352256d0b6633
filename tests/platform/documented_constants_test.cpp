// Constants of the layer against the values the Windows documentation gives them: a wrong
// value compiles and runs here, and only fails against the real platform.
#include <gtest/gtest.h>

#include <cstdint>

#include "com/com.h"
#include "mshtml/host.h"
#include "mshtml/webbrowser.h"

namespace {

// One row pairs a constant as the layer defines it, converted to 32 unsigned bits, with the
// documented literal. The name goes into the failure message.
struct Documented {
    const char* name;
    std::uint32_t value;
    std::uint32_t documented;
};

TEST(DocumentedConstantsTest, ComResultsHaveTheirDocumentedValues) {
    // HRESULT values are signed. Casting each to std::uint32_t lets EXPECT_EQ compare it with the
    // hexadecimal literal without mixing signed and unsigned values.
    const Documented cases[] = {
        {"E_NOTIMPL", static_cast<std::uint32_t>(E_NOTIMPL), 0x80004001},
        {"E_NOINTERFACE", static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002},
        {"E_POINTER", static_cast<std::uint32_t>(E_POINTER), 0x80004003},
        {"E_FAIL", static_cast<std::uint32_t>(E_FAIL), 0x80004005},
        {"E_UNEXPECTED", static_cast<std::uint32_t>(E_UNEXPECTED), 0x8000FFFF},
        {"RPC_E_CHANGED_MODE", static_cast<std::uint32_t>(RPC_E_CHANGED_MODE), 0x80010106},
        {"CLASS_E_NOAGGREGATION", static_cast<std::uint32_t>(CLASS_E_NOAGGREGATION), 0x80040110},
        {"CLASS_E_CLASSNOTAVAILABLE", static_cast<std::uint32_t>(CLASS_E_CLASSNOTAVAILABLE), 0x80040111},
        {"REGDB_E_CLASSNOTREG", static_cast<std::uint32_t>(REGDB_E_CLASSNOTREG), 0x80040154},
        {"CO_E_OBJNOTREG", static_cast<std::uint32_t>(CO_E_OBJNOTREG), 0x800401FB},
        {"CONNECT_E_NOCONNECTION", static_cast<std::uint32_t>(CONNECT_E_NOCONNECTION), 0x80040200},
        {"OLECMDERR_E_NOTSUPPORTED", static_cast<std::uint32_t>(OLECMDERR_E_NOTSUPPORTED), 0x80040100},
        {"OLECMDERR_E_UNKNOWNGROUP", static_cast<std::uint32_t>(OLECMDERR_E_UNKNOWNGROUP), 0x80040104},
        {"DISP_E_MEMBERNOTFOUND", static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND), 0x80020003},
    };
    // A mismatch prints the constant's name, so every wrong value in the table is reported, not
    // only the first.
    for (const Documented& c : cases) EXPECT_EQ(c.value, c.documented) << c.name;
}

TEST(DocumentedConstantsTest, NewWindowFlagsHaveTheirDocumentedValues) {
    // The flags convert to std::uint32_t without a cast.
    const Documented cases[] = {
        {"NWMF_USERINITED", NWMF_USERINITED, 0x2},
        {"NWMF_FIRST", NWMF_FIRST, 0x4},
        {"NWMF_USERREQUESTED", NWMF_USERREQUESTED, 0x80},
    };
    for (const Documented& c : cases) EXPECT_EQ(c.value, c.documented) << c.name;
}

}  // namespace
