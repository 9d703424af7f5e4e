// The names that strain's options and the Python module give the values of
// an enumeration: one table per enumeration, beside it, read by both.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace strain {

template <class Value>
struct Named {
    std::string_view name;
    Value value;
};

// The value that `name` names in `table` (exactly, case included), if any.
template <class Value, std::size_t N>
[[nodiscard]] constexpr std::optional<Value> valueNamed(const std::array<Named<Value>, N>& table,
                                                        std::string_view name) {
    for (const Named<Value>& entry : table) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The names of `table` in its order, for a message: "auto, sfd or csv".
template <class Value, std::size_t N>
[[nodiscard]] std::string nameList(const std::array<Named<Value>, N>& table) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) list += i + 1 == N ? " or " : ", ";
        list += table[i].name;
    }
    return list;
}

}  // namespace strain
