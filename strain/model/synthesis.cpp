/*
 * Cuts planes through a known ellipsoid and renders the resulting sections as a fixed-column data
 * file or as CSV. The ellipsoid's matrix is built once per plan; each data set then takes its own
 * random stream, its list of planes and one section per plane. Section values pass through
 * asWritten, a trip through the field's text and back, so the numbers in memory are those the two
 * writers print. The writers and the warnings work on finished data sets and draw nothing.
 */
#include "strain/model/synthesis.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "core/angles.hpp"
#include "recio/fields.hpp"
#include "recio/record_io.hpp"
#include "recio/sectional_data.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/measurement_noise.hpp"
#include "strain/model/random.hpp"

namespace strain {

namespace {

// Width and decimals of the value fields of a section record.
constexpr recio::FormatItem valueField = recio::sectionWriteFormat[0];

// The text of a value's field, right-justified, as the data file holds it.
std::string fieldText(double value) {
    // The string gets its full width first because formatFixed writes into a span, which cannot
    // grow.
    std::string field(valueField.width, ' ');
    recio::formatFixed(std::span<char>(field), valueField.decimals, value, recio::doubleDigits);
    return field;
}

// A rake as the file holds it, 180 (to which a rake just below it rounds)
// taken as 0.
double rakeAsWritten(double rake) { return core::wrap180(asWritten(rake)); }

// The same text without the blanks of the field, with a 0 before a decimal
// point that begins the number, as spreadsheets write it.
std::string csvNumber(double value) {
    const std::string field = fieldText(value);
    std::string_view digits(field);
    digits.remove_prefix(digits.find_first_not_of(' '));
    std::string text;
    // The sign is moved over before the point is tested, so that the 0 lands between them: a field
    // ending in "-.500000" becomes "-0.500000".
    if (digits.front() == '-') {
        text += '-';
        digits.remove_prefix(1);
    }
    if (digits.front() == '.') {
        text += '0';
    }
    text += digits;
    return text;
}

Section sectionWithNoise(const Matrix3x3& q, const PlaneAttitude& plane, const Noise& noise, RandomStream& random) {
    Section s;
    s.dip = asWritten(plane.dip);
    s.dipDirection = asWritten(plane.dipDirection);
    const CentralSection exact = centralSection(q, s.dip, s.dipDirection);
    // Taken from the exact ratio, before any noise: a ratio of 2 with a fraction of 0.05 gives an
    // error of 0.1.
    const double ratioError = noise.ratioFraction * exact.ratio;
    // The ratio is drawn before the rake from the one stream; swapping the two would change every
    // noisy data set that a given seed yields.
    s.eRatio = asWritten(drawRatio(random, exact.ratio, ratioError));
    s.ratioError = asWritten(ratioError);
    s.rake = rakeAsWritten(drawRake(random, exact.rake, noise.rakeDegrees));
    s.rakeError = asWritten(noise.rakeDegrees);
    return s;
}

}  // namespace

double asWritten(double value) {
    double read = 0.0;
    // A failed read is how a value too wide for its field shows: 123456 with six decimals needs 13
    // characters and the field has twelve.
    if (recio::parseReal(fieldText(value), valueField.decimals, read) != recio::FieldResult::ok) {
        throw std::invalid_argument("a value does not fit the twelve columns of the data file");
    }
    return read;
}

std::vector<std::vector<Section>> cutDataSets(const CutPlan& plan) {
    const SourceEllipsoid& e = plan.ellipsoid;
    const Matrix3x3 q = ellipsoidMatrix(e.lengths, axesFromAttitude(e.dipDirection, e.dip, e.rakeOfX));
    std::vector<std::vector<Section>> dataSets;
    for (int k = 0; k < plan.sets; ++k) {
        // The stream depends on the seed and k alone, so data set k comes out the same however
        // many sets the plan asks for.
        RandomStream random(streamSeed(plan.seed, static_cast<std::uint64_t>(k), 0));
        std::vector<PlaneAttitude> planes = plan.planes;
        // All planes are drawn before the first noise draw, so changing the noise leaves the
        // planes of a data set as they were.
        for (int i = 0; i < plan.randomPlanes; ++i) {
            planes.push_back(randomPlane(random));
        }
        // This reference holds only until the next emplace_back, which may move the data sets; it
        // is taken anew on each turn.
        std::vector<Section>& sections = dataSets.emplace_back();
        for (const PlaneAttitude& plane : planes) {
            sections.push_back(sectionWithNoise(q, plane, plan.noise, random));
        }
    }
    return dataSets;
}

// A count of data sets comes first, then for each set its count of sections and their records. Two
// sets of 4 and 3 sections give 1 + (1 + 4) + (1 + 3) = 10 records.
std::string sectionalDataFile(const std::vector<std::vector<Section>>& dataSets) {
    std::string file;
    recio::appendFormatted(file, recio::countFormat, static_cast<int>(dataSets.size()));
    for (const std::vector<Section>& sections : dataSets) {
        recio::appendFormatted(file, recio::countFormat, static_cast<int>(sections.size()));
        for (const Section& s : sections) {
            recio::appendFormatted(file, recio::sectionWriteFormat, s.dip, s.dipDirection, s.eRatio, s.ratioError,
                                   s.rake, s.rakeError);
        }
    }
    return file;
}

std::string sectionalDataCsv(const std::vector<std::vector<Section>>& dataSets) {
    std::string file = "set,dip,dip_direction,ratio,ratio_error,rake,rake_error\n";
    for (std::size_t k = 0; k < dataSets.size(); ++k) {
        for (const Section& s : dataSets[k]) {
            file += std::to_string(k + 1);
            // The order must match the names in the header row above.
            for (const double value : {s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake, s.rakeError}) {
                file += ',';
                file += csvNumber(value);
            }
            file += '\n';
        }
    }
    return file;
}

std::vector<std::string> repeatedPlaneWarnings(const CutPlan& plan,
                                               const std::vector<std::vector<Section>>& dataSets,
                                               std::string_view planesName) {
    std::vector<std::string> warnings;
    for (std::size_t k = 0; k < dataSets.size(); ++k) {
        const std::vector<std::vector<std::size_t>> groups = planeGroups(dataSets[k]);
        const std::string where =
            plan.planes.empty() ? fmt::format("data set {}: ", k + 1) : fmt::format("{}: ", planesName);
        for (const std::vector<std::size_t>& group : groups) {
            // A group of one is a plane without a repeat. Four planes of which two coincide form
            // three groups: one warning here, and none about the number of distinct planes.
            if (group.size() >= 2) warnings.push_back(fmt::format("{}planes {} are one plane", where, numberList(group)));
        }
        if (groups.size() < 3) {
            warnings.push_back(fmt::format("{}{} distinct plane{}: strain fit needs at least 3 to determine an ellipsoid",
                                           where, groups.size(), groups.size() == 1 ? "" : "s"));
        }
        if (!plan.planes.empty()) break;  // the same planes in every data set
    }
    return warnings;
}

}  // namespace strain
