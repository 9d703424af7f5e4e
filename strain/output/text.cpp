/*
 * Turns the results of an analysis into plain text. textOutput joins the reports that textReport
 * builds one data set at a time, and textReport chooses its form by the status: a short line with
 * the reason when there is no ellipsoid, the full tables when there is one. Lengths, shape values
 * and directions go through a few small formatters, which settle how non-finite values, negative
 * zeros and angles that round up to a full period are shown. The helpers return finished lines or
 * an empty string, so the callers only join them, and no state is kept between calls.
 */
#include "strain/output/text.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "strain/model/analysis.hpp"
#include "strain/model/printable.hpp"
#include "strain/output/common.hpp"

namespace strain {

namespace {

// A value rounded to `decimals`; one that rounds to 0 is shown without a sign.
std::string fixed(double v, int decimals) {
    // NaN and infinity would print as words; the dash is also what a missing optional value gives.
    if (!std::isfinite(v)) return "-";
    std::string text = fmt::format("{:.{}f}", v, decimals);
    // The test is made on the rounded text: -0.04 to one decimal is "-0.0" and becomes "0.0",
    // while -0.06 stays "-0.1".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}
std::string fixed(const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : "-"; }

// An angle of period 360 (an azimuth) or 180 (a rake) rounded to `decimals`:
// one that rounds up to the period is shown as 0.
std::string angle(double v, int decimals, double period) {
    std::string text = fixed(v, decimals);
    // Compares texts, not numbers, since the rounding decides: with a period of 360 and one
    // decimal, 359.96 gives "360.0" and is shown as "0.0", while 359.94 stays "359.9".
    if (text == fixed(period, decimals)) text = fixed(0.0, decimals);
    return text;
}
std::string azimuth(double v) { return angle(v, 1, 360.0); }
std::string rake(double v) { return angle(v, 1, 180.0); }

// " Rxy 1.460 to 1.787, Ryz ...": every shape value that has an interval.
std::string intervalList(const ShapeIntervals& intervals) {
    std::string list;
    for (const ShapeValueName& v : shapeValueNames) {
        if (const std::optional<Interval>& i = intervals.*v.interval) {
            // Each entry brings its own leading space, so the caller puts the list directly after
            // a colon. A value without an interval is left out and leaves no gap.
            list += fmt::format("{} {} {} to {}", list.empty() ? "" : ",", v.text, fixed(i->low, 3), fixed(i->high, 3));
        }
    }
    return list;
}

// Names and labels are shown printable: control characters escaped, so
// that a report line is one line and a terminal takes none as a command.
std::string dataSetTitle(const InputDataSet& in) {
    // The label is compared as text further down, so "02" is still shown for data set 2 while "2"
    // is not.
    std::string title = fmt::format("{}: data set {}", printable(in.file), in.set);
    // A CSV set value that merely repeats the data set's number says nothing.
    if (!in.label.empty() && in.label != std::to_string(in.set)) title += fmt::format(" (set {})", printable(in.label));
    return title;
}

// What the report says of a data set read but without an ellipsoid.
const char* outcomeWords(Status status) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // status added later. textReport handles analysed and unreadable before it calls this.
    switch (status) {
        case Status::underdetermined: return "underdetermined";
        case Status::notEllipsoid: return "not an ellipsoid";
        case Status::notConverged: return "not converged";
        case Status::notAnalysed:
        case Status::analysed:
        case Status::unreadable: break;
    }
    return "not analysed";
}

// Every warning is a whole line with its line end, and no warnings give an empty string, so the
// result can be joined into a report without a separator.
std::string warningLines(const DataSetResult& r) {
    std::string out;
    for (const Problem& w : r.warnings) out += fmt::format("  warning: {}\n", printable(warningText(w)));
    return out;
}

std::string errorLines(const ErrorEstimate& e) {
    const std::array<double, 3>& cones = e.view.cones;
    std::string out = fmt::format("  errors ({}): {} X {}, Y {}, Z {} degrees\n", e.words.title, e.words.cones,
                                  fixed(cones[0], 1), fixed(cones[1], 1), fixed(cones[2], 1));
    out += fmt::format("  {}:{}\n", e.words.intervals, intervalList(e.view.intervals));
    if (e.view.regions) {
        // "  95 % regions: X 4.1 by 2.3 degrees, the larger toward 123.4/56.7; ..."
        std::string list;
        // The index k ties a region to its axis name, so both arrays must keep the order X, Y, Z.
        for (std::size_t k = 0; k < 3; ++k) {
            const ConfidenceRegion& r = (*e.view.regions)[k];
            const LineAttitude major = lineAttitude(r.majorDirection);
            list += fmt::format("{} {} {} by {} degrees, the larger toward {}/{}", k == 0 ? "" : ";", axisNames[k],
                                fixed(r.major, 1), fixed(r.minor, 1), azimuth(major.trend), fixed(major.plunge, 1));
        }
        out += fmt::format("  {}:{}\n", e.words.regions, list);
    }
    for (const std::string& note : e.words.notes) out += fmt::format("  {}\n", note);
    return out;
}

// "  fit: maximum likelihood in 6 iterations; chi-square 12.34 with 15
// degrees of freedom, p-value 0.721; RMS equation residual of sectfit's
// fit 0.0012".
std::string fitLine(const DataSetResult& r) {
    const FitQuality& f = r.fit;
    // A missing iteration count is printed as 0, and only a count of exactly 1 takes the singular.
    const std::string method = f.method == FitMethod::legacy
                                   ? std::string("sectfit's (legacy)")
                                   : fmt::format("maximum likelihood in {} iteration{}", f.iterations.value_or(0),
                                                 f.iterations.value_or(0) == 1 ? "" : "s");
    // Without a chi-square the line names the default errors instead. The ratio default is a
    // fraction, so 0.05 is shown as 5 %.
    const std::string chiSquare =
        f.chiSquare ? fixed(*f.chiSquare, 2)
                    : fmt::format("- (errors not all stated: the defaults ratio {:g} %, rake {:g} degrees taken)",
                                  100.0 * f.defaults.ratioFraction, f.defaults.rakeDegrees);
    return fmt::format("  fit: {}; chi-square {} with {} degree{} of freedom{}; RMS equation residual of sectfit's "
                       "fit {:.2g}\n",
                       method, chiSquare, f.degreesOfFreedom, f.degreesOfFreedom == 1 ? "" : "s",
                       f.pValue ? fmt::format(", p-value {}", fixed(*f.pValue, 3)) : "", f.rmsEquationResidual);
}

}  // namespace

std::string textReport(const DataSetResult& r) {
    const InputDataSet& in = r.input;
    // Returns before the line number and the sections are used. The line end after the warnings
    // makes the empty line that closes the report.
    if (r.status == Status::unreadable) {
        return fmt::format("{}: not read: {}\n{}\n", printable(in.file), printable(r.reason), warningLines(r));
    }
    std::string out = fmt::format("{} (line {}): {} section{}, ", dataSetTitle(in), in.line, in.sections.size(),
                                  in.sections.size() == 1 ? "" : "s");
    // The axes, shape, fit and misfit are read only past this point, for an analysed data set.
    if (r.status != Status::analysed) {
        return out + fmt::format("{}: {}\n{}\n", outcomeWords(r.status), printable(r.reason), warningLines(r));
    }
    out += "analysed\n" + warningLines(r);
    // The headings are spaced to the field widths of the row format below (4, 9, 8, 8, 9, 9, 9);
    // change both together.
    out += "  axis  stretch   trend  plunge     east    north       up\n";
    for (std::size_t k = 0; k < 3; ++k) {
        const PrincipalAxis& a = r.axes[k];
        out += fmt::format("  {:<4}{:>9}{:>8}{:>8}{:>9}{:>9}{:>9}\n", axisNames[k], fixed(a.length, 4),
                           azimuth(a.line.trend), fixed(a.line.plunge, 1), fixed(a.cosines[0], 4),
                           fixed(a.cosines[1], 4), fixed(a.cosines[2], 4));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        // Only a plunge of exactly 90 gets the note: 89.97 is printed as 90.0 too, but keeps its
        // own trend.
        if (r.axes[k].line.plunge == 90.0) out += fmt::format("  {} is vertical: its trend is given as 0\n", axisNames[k]);
    }
    out += fmt::format("  principal plane: strike {}, dip direction {}, dip {}; rake of X {}\n",
                       azimuth(r.principalPlane.strike), azimuth(r.principalPlane.dipDirection),
                       fixed(r.principalPlane.dip, 1), rake(r.rake));
    out += fmt::format("  shape: Rxy {}, Ryz {}, Rxz {}, Flinn k {}, Lode {}, octahedral shear strain {}, "
                       "Jelinek P' {}\n",
                       fixed(r.shape.rxy, 3), fixed(r.shape.ryz, 3), fixed(r.shape.rxz, 3), fixed(r.shape.flinnK, 3),
                       fixed(r.shape.lode, 3), fixed(r.shape.octahedralShearStrain, 3), fixed(r.shape.jelinekP, 3));
    out += fitLine(r);
    out += "  section   ratio  predicted  residual    rake  predicted  residual\n";
    // A missing flag counts as not flagged. The rows and the footnote share this test, so the
    // footnote appears when some misfit is flagged.
    const auto flagged = [](const SectionMisfit& m) { return m.flagged.value_or(false); };
    // Both lists are indexed by i, so the loop ends with the shorter one. Sections are numbered
    // from 1 in the output.
    for (std::size_t i = 0; i < in.sections.size() && i < r.misfit.size(); ++i) {
        const Section& s = in.sections[i];
        const SectionMisfit& m = r.misfit[i];
        out += fmt::format("  {:>7}{:>8}{:>11}{:>10}{:>8}{:>11}{:>10}{}\n", i + 1, fixed(s.eRatio, 3),
                           fixed(m.predictedRatio, 3), fixed(m.ratioResidual, 3), rake(s.rake),
                           rake(m.predictedRake), fixed(m.rakeResidual, 1), flagged(m) ? "  *" : "");
    }
    if (std::any_of(r.misfit.begin(), r.misfit.end(), flagged)) {
        out += fmt::format("  * a part of the misfit more than {} times its standard error\n", flagLimit);
    }
    if (r.errors) out += errorLines(*r.errors);
    return out + "\n";
}

// The errors printed are those each result carries. No results give an empty string.
std::string textOutput(std::span<const DataSetResult> results, const ErrorMethod* /*method*/) {
    std::string out;
    for (const DataSetResult& r : results) out += textReport(r);
    return out;
}

}  // namespace strain
