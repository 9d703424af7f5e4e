#include "strain/output/formats.hpp"

#include <array>
#include <stdexcept>
#include <string>

#include "strain/output/csv.hpp"
#include "strain/output/json.hpp"
#include "strain/output/text.hpp"

namespace strain {

namespace {

constexpr std::array formats = {
    ReportFormat{"text", textOutput},
    ReportFormat{"csv", csvOutput},
    ReportFormat{"json", jsonOutput},
};

}  // namespace

std::span<const ReportFormat> reportFormats() { return formats; }

const ReportFormat& reportFormat(std::string_view name) {
    for (const ReportFormat& f : formats) {
        if (f.name == name) return f;
    }
    throw std::invalid_argument("no output format " + std::string(name));
}

}  // namespace strain
