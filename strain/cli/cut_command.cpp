// strain cut: sections cut from a known ellipsoid, written as a data file.
#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "recio/sectional_data.hpp"
#include "strain/cli/command.hpp"
#include "strain/cli/output_file.hpp"
#include "strain/cli/output_format.hpp"
#include "strain/estimates/option_checks.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/synthesis.hpp"

namespace strain {

namespace {

// The options as typed; checked and turned into a plan once all are parsed.
struct CutOptions {
    std::string ellipsoid;
    std::string attitude;
    // Each string may itself be a comma-separated list, so readPlanes splits every entry again.
    std::vector<std::string> planes;
    // 0 stands for "not given": the option's validator accepts only 1 or more, so readPlan can
    // tell the two cases apart.
    int randomPlanes = 0;
    std::string noise;
    int sets = 1;
    std::uint64_t seed = 1;
    // Empty means that --format was not typed, and csvOutput then goes by the name of the output.
    std::string format;
    std::string output = "-";
};

// Throws, so no caller carries on with a bad value. Since readPlan runs inside the subcommand's
// callback, a refusal also leaves the action unset: no output is opened and nothing is cut.
[[noreturn]] void refuse(const std::string& option, const std::string& what) {
    throw CLI::ValidationError(option, what);
}

// The parts of `text` between separators.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // Empty parts are kept: "3::1" at ':' gives "3", "" and "1", and an empty text gives one empty
    // part. The result therefore has at least one part, and readNumber refuses an empty one where
    // a number is due.
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return parts;
        }
        // Drops the part and its separator. After a trailing separator the rest is empty, which
        // the next round adds as a last, empty part.
        text.remove_prefix(end + 1);
    }
}

// A decimal number filling the whole text (C locale).
bool readNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "3x" converts to 3 with stop short
    // of the end and is refused here. It also reads "inf" and "nan", which isfinite keeps out;
    // blanks and a plus sign in front are errors.
    return !text.empty() && error == std::errc{} && stop == end && std::isfinite(value);
}

// `count` numbers separated by `separator`, or the option is refused with
// `expected`.
std::vector<double> readNumbers(const std::string& option, std::string_view text, char separator,
                                std::size_t count, const std::string& expected) {
    const std::vector<std::string_view> parts = split(text, separator);
    std::vector<double> values(parts.size());
    // A wrong number of parts skips the loop, so "3:2" for three lengths gets the same message as
    // a part that is no number. The caller may index the result up to count - 1 without a check.
    bool ok = parts.size() == count;
    for (std::size_t i = 0; ok && i < parts.size(); ++i) {
        ok = readNumber(parts[i], values[i]);
    }
    if (!ok) {
        refuse(option, fmt::format("'{}' is not {}", text, expected));
    }
    return values;
}

void checkRange(const std::string& option, std::string_view what, double value, double low, double high) {
    // Both ends are allowed, so a dip direction of 0 and one of 360 both pass and are kept as
    // typed. Written as a negated "inside" test, it refuses a NaN too.
    if (!(value >= low && value <= high)) {
        refuse(option, fmt::format("{} {} is outside {}-{}", what, value, low, high));
    }
}

// Reads --ellipsoid and --attitude together, as SourceEllipsoid holds both. The positivity test
// has to come before the division by Z further down.
SourceEllipsoid readEllipsoid(const CutOptions& o) {
    SourceEllipsoid e;
    const std::vector<double> lengths = readNumbers("--ellipsoid", o.ellipsoid, ':', 3, "three lengths X:Y:Z");
    for (const double length : lengths) {
        if (!(length > 0.0)) {
            refuse("--ellipsoid", fmt::format("the lengths must be above 0, not {}", length));
        }
    }
    // Equal neighbours pass: 3:3:1 and 1:1:1 are accepted, 2:3:1 is not.
    if (lengths[0] < lengths[1] || lengths[1] < lengths[2]) {
        refuse("--ellipsoid", "the lengths must be in the order X >= Y >= Z");
    }
    // The largest ratio of a section, X/Z, must fit the data file's field.
    if (!(lengths[0] / lengths[2] < 99999.0)) {
        refuse("--ellipsoid", "X/Z must be below 99999, the largest ratio the data file holds");
    }
    e.lengths = {lengths[0], lengths[1], lengths[2]};
    // Here the dip direction comes first: 120/40/65 gives a[0] = 120, a[1] = 40 and a[2] = 65.
    // Planes are typed the other way round, see readPlanes.
    const std::vector<double> a =
        readNumbers("--attitude", o.attitude, '/', 3, "DIPDIR/DIP/RAKE (dip direction, dip and rake of X)");
    checkRange("--attitude", "the dip direction", a[0], 0.0, 360.0);
    checkRange("--attitude", "the dip", a[1], 0.0, 90.0);
    checkRange("--attitude", "the rake", a[2], 0.0, 180.0);
    e.dipDirection = a[0];
    e.dip = a[1];
    e.rakeOfX = a[2];
    return e;
}

// Flattens all --planes values into one list in the order typed. "30/40,50/60" gives two planes;
// an empty item, as after a trailing comma, is refused. Repeated planes are kept here, and the
// action warns of them after cutting.
std::vector<PlaneAttitude> readPlanes(const CutOptions& o) {
    std::vector<PlaneAttitude> planes;
    for (const std::string& list : o.planes) {
        for (const std::string_view plane : split(list, ',')) {
            const std::vector<double> p = readNumbers("--planes", plane, '/', 2, "a plane DIP/DIPDIR");
            checkRange("--planes", "the dip", p[0], 0.0, 90.0);
            checkRange("--planes", "the dip direction", p[1], 0.0, 360.0);
            // The typed order is dip, then dip direction, but PlaneAttitude takes the direction
            // before the dip, hence p[1] before p[0]: 30/40 becomes {0.0, 40, 30}.
            planes.push_back({0.0, p[1], p[0]});
        }
    }
    return planes;
}


// Without --noise the default Noise is returned. Either key may be left out and then keeps its
// default; of a key given twice the last value counts, so ratio=0.1,ratio=0.2 leaves 0.2.
Noise readNoise(const CutOptions& o) {
    Noise noise;
    if (o.noise.empty()) {
        return noise;
    }
    for (const std::string_view item : split(o.noise, ',')) {
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        double value = 0.0;
        // The test for a missing '=' must stay first: it keeps substr(equals + 1) from running on
        // npos, where the sum wraps to 0 and the whole item would be read as the number.
        if (equals == std::string_view::npos || (key != "ratio" && key != "rake") ||
            !readNumber(item.substr(equals + 1), value) || value < 0.0) {
            refuse("--noise", fmt::format("'{}' is not ratio=FRACTION or rake=DEGREES with a value of at least 0",
                                          item));
        }
        // The upper limits get a message of their own that names the range; the lower limit of 0
        // was settled above.
        if (key == "ratio") checkRange("--noise", "ratio", value, 0.0, maxRatioNoise);
        if (key == "rake") checkRange("--noise", "rake", value, 0.0, maxRakeNoise);
        (key == "ratio" ? noise.ratioFraction : noise.rakeDegrees) = value;
    }
    return noise;
}

constexpr std::array<FormatExtension, 2> cutExtensions{{{".csv", "csv"}, {".sfd", "sfd"}}};

// Whether the output is CSV: as asked, or for a name ending in .csv.
bool csvOutput(const CutOptions& o) {
    // An explicit --format wins over the name, so --format sfd with -o out.csv writes the data
    // file format. A name that matches no entry of cutExtensions falls back to sfd.
    return (o.format.empty() ? formatByExtension(o.output, cutExtensions).value_or("sfd") : o.format) == "csv";
}

// Turns the typed options into the plan that the action runs on. Every check across options
// belongs here, while a refusal can still stop the command line.
CutPlan readPlan(const CutOptions& o) {
    CutPlan plan;
    plan.ellipsoid = readEllipsoid(o);
    plan.planes = readPlanes(o);
    plan.randomPlanes = o.randomPlanes;
    // Compares two truth values, so it refuses when both sources of planes are missing (true ==
    // true) and when both are given (false == false). With --random-planes 8 alone it is true ==
    // false and passes.
    if (plan.planes.empty() == (plan.randomPlanes == 0)) {
        refuse("--planes", "give either --planes or --random-planes");
    }
    // CSV holds any number of sections; the data file's count up to maxCount.
    const std::size_t count = plan.planes.size() + static_cast<std::size_t>(plan.randomPlanes);
    // The limit applies to one data set, not to all of them together: --sets does not enter the
    // count. The message names whichever of the two options supplied the planes.
    if (!csvOutput(o) && count > static_cast<std::size_t>(recio::maxCount)) {
        refuse(plan.planes.empty() ? "--random-planes" : "--planes",
               fmt::format("a data set of the sectional data file holds 1 to {} sections, not {}; CSV holds any "
                           "number",
                           recio::maxCount, count));
    }
    plan.noise = readNoise(o);
    plan.sets = o.sets;
    plan.seed = o.seed;
    return plan;
}

}  // namespace

void addCutCommand(CLI::App& app, CommandAction& action) {
    addCommand(app, "cut", "Cut synthetic sections from a known ellipsoid.", [&action](CLI::App* cut) {
        cut->footer(
            "Each plane's central section gives the axial ratio (long over short) and the rake of its long axis. "
            "Plane attitudes are rounded to the six decimals of the data file before the section is cut. "
            "Example: strain cut --ellipsoid 3:2:1 --attitude 120/40/65 --random-planes 8 --noise ratio=0.05,rake=5\n");
        // CLI11 writes into these fields during parsing, after this function has returned, so they
        // live on the heap and the callback's copy of the pointer keeps them alive.
        auto options = std::make_shared<CutOptions>();
        cut->add_option("--ellipsoid", options->ellipsoid, "Axis lengths X:Y:Z, X >= Y >= Z > 0")
            ->required()
            ->type_name("X:Y:Z");
        cut->add_option("--attitude", options->attitude,
                        "Principal plane (holding X and Y) and X within it, as strain fit reports them: its dip "
                        "direction (0-360) first, then its dip (0-90), then the rake of X (0-180); 120/40/65 dips 40 "
                        "towards 120. Mind the order: --planes gives the dip first")
            ->required()
            ->type_name("DIPDIR/DIP/RAKE");
        auto* planes = cut->add_option("--planes", options->planes,
                                       "The planes, each by its dip (0-90) first, then its dip direction (0-360); "
                                       "30/40 dips 30 towards 40. Mind the order: --attitude gives the dip direction "
                                       "first")
                           ->option_text("DIP/DIPDIR,...");
        cut->add_option("--random-planes", options->randomPlanes, "So many planes per data set, poles uniform on the sphere")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // An empty string tells CLI11 that the value is fine. The text must consist of
                    // digits and also fit an int, so 3000000000 is refused rather than wrapped.
                    int n = 0;
                    return decimalDigits(text) && CLI::detail::lexical_cast(text, n) && n >= 1
                               ? std::string()
                               : std::string("the number of planes is a whole number of 1 or more");
                },
                ""))
            ->option_text(fmt::format("N  (1 or more; at most {} in the data file)", recio::maxCount))
            ->excludes(planes);
        cut->add_option("--noise", options->noise,
                        "Standard deviations of the noise: of each ratio as a fraction of it, of each rake in degrees; "
                        "the error columns hold them. FRACTION 0 to 1, DEGREES 0 to 90")
            ->type_name("ratio=FRACTION,rake=DEGREES");
        cut->add_option("--sets", options->sets, "Number of data sets")
            ->check(wholeNumberRange(1, recio::maxCount))
            ->option_text("K  (default 1)");
        cut->add_option("--seed", options->seed, "Seed of the random planes and the noise")
            ->check(seedValidator())
            ->option_text("S  (default 1)");
        cut->add_option("--format", options->format, "Output format: the sectional data file, or CSV")
            ->check(CLI::IsMember({"sfd", "csv"}).description(""))
            ->option_text("sfd|csv  (default sfd, csv for -o FILE.csv)");
        cut->add_option("-o,--output", options->output, "Output file (default: standard output)")->type_name("FILE");

        // Plan, format and output name are settled during parsing and copied into the action,
        // which then no longer needs the options. The action itself is held by reference and must
        // outlive the parse.
        cut->callback([options, &action] {
            const CutPlan plan = readPlan(*options);
            const bool csv = csvOutput(*options);
            const std::string output = options->output;
            action = [plan, csv, output] {
                OutputFile file(output);
                // Opening comes before cutting, so an output that can't be opened ends the run
                // before any section is computed.
                if (!file.open()) return exitWriteFailed;
                const std::vector<std::vector<Section>> dataSets = cutDataSets(plan);
                for (const std::string& warning : repeatedPlaneWarnings(plan, dataSets, "--planes")) {
                    // Warnings go to standard error, since standard output may be carrying the
                    // data; they leave the exit status as it is.
                    fmt::print(stderr, "strain: warning: {}\n", warning);
                }
                return file.commit(csv ? sectionalDataCsv(dataSets) : sectionalDataFile(dataSets)) ? exitSuccess
                                                                                                    : exitWriteFailed;
            };
        });
    });
}

}  // namespace strain
