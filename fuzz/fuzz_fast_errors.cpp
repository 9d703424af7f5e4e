// Arbitrary data sets of 1 to 32 sections, odd values included (0, -0,
// infinities, NaN, huge and tiny errors, parallel, horizontal and vertical
// planes): the fast fit must give the fit's tensor and axes, the fast
// error propagation the step-by-step one's differences for every trial and
// its ten error values, bit for bit, in the fixed-capacity instance for up
// to 20 sections and in the one on the heap for all; and strain fit's
// report of the data set by the banded fit the bytes of its report by the
// step-by-step fit.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/check/fast_errors_check.hpp"
#include "strain/check/fit_paths.hpp"
#include "strain/model/results.hpp"

namespace {

// The bytes as a stream of values; past the end every byte is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }

    // A value of a field: mostly within [0, top], sometimes an odd one.
    double value(double top) {
        constexpr double inf = std::numeric_limits<double>::infinity();
        static constexpr std::array<double, 16> odd{0.0, -0.0, 1.0, 90.0, 180.0, -1.0, inf, -inf,
                                                    std::numeric_limits<double>::quiet_NaN(), 1e300, 1e-300,
                                                    45.0, 360.0, 0.5, 2.0, 1e-8};
        const std::uint8_t selector = next();
        if (selector >= 240) return odd[selector - 240];
        const unsigned raw = static_cast<unsigned>(next()) << 8 | next();
        return top * static_cast<double>(raw) / 65535.0;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static core::WorkPool pool(3);
    Bytes bytes(data, size);
    const int count = 1 + bytes.next() % 32;
    core::DynamicSections sections;
    strain::InputDataSet dataSet;
    dataSet.file = "fuzz.sfd";
    dataSet.set = 1;
    for (int k = 0; k < count; ++k) {
        core::MeasuredSection read;
        read.dip = bytes.value(90.0);
        read.dipDirection = bytes.value(360.0);
        read.eRatio = bytes.value(6.0);
        read.ratioError = bytes.value(read.eRatio > 0.0 && read.eRatio < 6.0 ? read.eRatio : 1.0);
        read.rake = bytes.value(180.0);
        read.rakeError = bytes.value(20.0);
        sections.add(read);
        dataSet.sections.push_back(read);
        // A rake angle of -0 (90 - rake never gives one): 0 * error + -0 is +0.
        if (bytes.next() == 255) sections[k].rakeAngleRad = -0.0;
    }
    const auto check = [](const auto& instance, const char* which) {
        const std::string mismatch = core::check::compareWithStepByStep(instance, pool);
        if (!mismatch.empty()) {
            std::fprintf(stderr, "%s: fast and step-by-step error propagation differ: %s\n", which, mismatch.c_str());
            std::abort();
        }
    };
    check(sections, "any number of sections");
    if (count <= core::fixedCapacity) {
        core::FixedSections fixed;
        for (const core::Section& s : sections) fixed.add(s);
        for (int k = 0; k < count; ++k) fixed[k].rakeAngleRad = sections[k].rakeAngleRad;
        check(fixed, "fixed capacity");
    }
    const std::string difference = strain::check::compareFitPaths(dataSet, nullptr, pool);
    if (!difference.empty()) {
        std::fprintf(stderr, "strain fit's report by the two fits differs: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
