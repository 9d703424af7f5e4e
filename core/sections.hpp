// The plane sections of one data set, as the analysis takes them: each
// section's six measured values (MeasuredSection, angles in degrees) and
// its angles converted to the radians the fit works with.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <span>

#include "core/angles.hpp"
#include "core/capacity.hpp"
#include "core/measured_section.hpp"

namespace core {

// The angles of one section in the form the fit takes them, in radians.
struct SectionAngles {
    double dipRad;          // dip
    double dipDirAngleRad;  // 90 - dip direction: anticlockwise from east
    double rakeAngleRad;    // 90 - rake: the long axis from the down-dip line
    double rakeErrorRad;    // rake error
};

// Converts angles read in degrees, each with one subtraction (where there is
// one) followed by one multiplication.
[[nodiscard]] constexpr SectionAngles convertAngles(double dip, double dipDirection, double rake,
                                                    double rakeError) {
    return {dip * degToRad, (90.0 - dipDirection) * degToRad, (90.0 - rake) * degToRad, rakeError * degToRad};
}

// One plane section: the measured values, and its angles converted. The fit
// reads dipRad, dipDirAngleRad, rakeAngleRad and eRatio; the error
// propagation also rakeErrorRad and ratioError.
struct Section : MeasuredSection, SectionAngles {
    constexpr Section() : MeasuredSection{}, SectionAngles{} {}
    constexpr explicit Section(const MeasuredSection& read)
        : MeasuredSection(read),
          SectionAngles(convertAngles(read.dip, read.dipDirection, read.rake, read.rakeError)) {}
};

// The sections of a data set, numbered from 0 (a report numbers them from
// 1): at most Capacity of them, or any number for dynamicCapacity. The first
// is the unit of size of the fit.
template <int Capacity>
    requires SectionCapacity<Capacity>
class Sections {
public:
    static constexpr int capacity = Capacity;

    constexpr Sections() = default;
    explicit constexpr Sections(std::span<const MeasuredSection> read) {
        if constexpr (isDynamic<Capacity>) sections_.reserve(read.size());
        for (const MeasuredSection& s : read) add(s);
    }

    // Appends a measured section; a fixed capacity must have room.
    constexpr void add(const MeasuredSection& read) {
        if constexpr (isDynamic<Capacity>) {
            sections_.emplace_back(read);
            ++count_;
        } else {
            assert(count_ < Capacity);
            sections_[static_cast<std::size_t>(count_++)] = Section(read);
        }
    }

    [[nodiscard]] constexpr int size() const { return count_; }
    [[nodiscard]] constexpr bool empty() const { return count_ == 0; }

    [[nodiscard]] constexpr const Section& operator[](int i) const { return sections_[at(i)]; }
    // For the error propagation, which moves a rake and a ratio of its copy.
    [[nodiscard]] constexpr Section& operator[](int i) { return sections_[at(i)]; }

    [[nodiscard]] constexpr const Section* begin() const { return sections_.data(); }
    [[nodiscard]] constexpr const Section* end() const { return sections_.data() + count_; }

private:
    [[nodiscard]] constexpr std::size_t at(int i) const {
        assert(0 <= i && i < count_);
        return static_cast<std::size_t>(i);
    }

    PerSection<Section, Capacity> sections_{};
    int count_ = 0;
};

// The instance that allocates nothing (sectfit's), and the one that holds
// any number of sections on the heap.
using FixedSections = Sections<fixedCapacity>;
using DynamicSections = Sections<dynamicCapacity>;

// One value per section, entry i for section i.
template <int Capacity>
using SectionArray = PerSection<double, Capacity>;

}  // namespace core
