#pragma once
// The name a row of the exchange tables goes by. Each row type gives it with
// nombreFila(); gtest takes it from here for the test's name (NombreFila, the
// name generator of INSTANTIATE_TEST_SUITE_P) and for the parameter it shows
// beside that name in a test list or a failure (PrintTo). gtest finds PrintTo
// beside the parameter's type, so the printer lives where the row types do: in
// the unnamed namespace of the test files, one definition for all of them.

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace {

template <class Fila>
concept FilaConNombre = requires(const Fila &f) {
    { f.nombreFila() } -> std::convertible_to<std::string>;
};

// gtest's own printer takes any type; this one, more constrained, takes the rows.
template <class Fila>
    requires FilaConNombre<Fila>
void PrintTo(const Fila &f, std::ostream *os) {
    *os << f.nombreFila();
}

struct NombreFila {
    template <class Fila>
    std::string operator()(const ::testing::TestParamInfo<Fila> &i) const {
        return i.param.nombreFila();
    }
};

}  // namespace
