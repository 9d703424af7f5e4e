// Data sets whose sections cannot determine an ellipsoid: fewer than three
// distinct planes, or equations of rank below six; and planes measured
// twice among enough others, which are a warning only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/work_pool.hpp"
#include "strain/estimates/monte_carlo.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/estimates/trials.hpp"
#include "strain/model/analysis.hpp"
#include "strain/model/input.hpp"
#include "strain/tests/example_file.hpp"

namespace strain {
namespace {

// The sections of the example's data set 1 (errors 0), by number from 1.
std::vector<Section> exampleSections(const std::vector<int>& numbers) {
    const ReadResult r = readSectionalData("data_for.sfd", fixtures::exampleFile());
    std::vector<Section> sections;
    for (const int k : numbers) sections.push_back(r.dataSets.at(0).sections.at(static_cast<std::size_t>(k - 1)));
    return sections;
}

Section plane(double dip, double dipDirection, double ratio = 2.0, double rake = 45.0) {
    return {dip, dipDirection, ratio, 0.0, rake, 0.0};
}

InputDataSet dataSet(std::vector<Section> sections) {
    InputDataSet set;
    set.file = "d.sfd";
    set.set = 1;
    set.line = 2;
    for (std::size_t i = 0; i < sections.size(); ++i) set.sectionLines.push_back(static_cast<int>(i) + 3);
    set.sections = std::move(sections);
    return set;
}

// planeGroups files poles in a grid instead of comparing each with every
// group's: the groups must be those of that comparison, pole by pole, where
// planes repeat within the tolerance, just outside it, from either side
// (vertical planes of opposite dip directions, horizontal ones of any), and
// across the boundaries of the grid's cubes (poles along the axes).
TEST(Underdetermined, PlaneGroupsAreThoseOfComparingEveryPoleWithEveryGroup) {
    std::vector<Section> sections;
    std::uint64_t state = 12345;
    const auto uniform = [&state] {  // 0 to 1, the same on every machine
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 600; ++k) {
        const double dip = k % 7 == 0 ? 90.0 : k % 11 == 0 ? 0.0 : 90.0 * uniform();
        const double direction = k % 5 == 0 ? 90.0 * std::floor(4.0 * uniform()) : 360.0 * uniform();
        sections.push_back(plane(dip, direction));
        // Near copies: within the tolerance, just outside it, the other side.
        if (k % 3 == 0) sections.push_back(plane(dip, direction + 3e-5));
        if (k % 4 == 0) sections.push_back(plane(std::min(90.0, dip + 1.5e-4), direction));
        if (k % 7 == 0) sections.push_back(plane(90.0, direction + 180.0));
        if (k % 11 == 0) sections.push_back(plane(0.0, 360.0 * uniform()));
    }
    std::vector<std::vector<std::size_t>> expected;
    std::vector<Vector3> poles;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Vector3 pole = planeFrame(sections[i].dip, sections[i].dipDirection).normal;
        std::size_t g = 0;
        while (g < poles.size() && !(angleBetweenLines(poles[g], pole) <= attitudeTolerance)) ++g;
        if (g == poles.size()) {
            poles.push_back(pole);
            expected.emplace_back();
        }
        expected[g].push_back(i);
    }
    ASSERT_LT(expected.size(), sections.size());  // some planes repeat
    EXPECT_EQ(planeGroups(sections), expected);
}

TEST(Underdetermined, FewerThanThreeDistinctPlanesOrEquationsOfLowerRank) {
    struct Case {
        const char* what;
        std::vector<Section> sections;
        Status status;
        std::string reason;                  // empty: analysed
        std::vector<std::string> warnings;   // "line: what"
    };
    const Case cases[] = {
        {"the example's sections 1, 2, 1, 2", exampleSections({1, 2, 1, 2}), Status::underdetermined,
         "the sections lie on only 2 distinct planes (sections 1 and 3 on one, sections 2 and 4 on the other): at "
         "least 3 are needed",
         {}},
        {"five copies of one section", exampleSections({3, 3, 3, 3, 3}), Status::underdetermined,
         "all 5 sections lie on one plane: at least 3 distinct planes are needed", {}},
        {"horizontal planes of any dip direction are one plane", {plane(0, 0), plane(0, 90), plane(0, 200)},
         Status::underdetermined, "all 3 sections lie on one plane: at least 3 distinct planes are needed", {}},
        {"a vertical plane from either side is one plane", {plane(90, 10), plane(90, 190), plane(30, 50)},
         Status::underdetermined,
         "the sections lie on only 2 distinct planes (sections 1 and 2 on one, section 3 on the other): at least 3 "
         "are needed",
         {}},
        {"dip direction 0 and 360 are one plane", {plane(40, 0), plane(40, 360), plane(30, 50, 1.5, 20)},
         Status::underdetermined,
         "the sections lie on only 2 distinct planes (sections 1 and 2 on one, section 3 on the other): at least 3 "
         "are needed",
         {}},
        {"poles 5e-5 degrees apart: within the tolerance", {plane(30, 40), plane(30.00005, 40), plane(70, 200)},
         Status::underdetermined,
         "the sections lie on only 2 distinct planes (sections 1 and 2 on one, section 3 on the other): at least 3 "
         "are needed",
         {}},
        // Just outside the tolerance the planes are distinct, but the
        // equations still lack a direction the data resolve; further apart
        // they determine the ellipsoid.
        {"poles 2e-4 degrees apart: distinct planes, equations of rank 5",
         {plane(30, 40), plane(30.0002, 40), plane(70, 200)}, Status::underdetermined,
         "the fit's equations are rank-deficient", {}},
        {"poles 0.05 degrees apart: enough", {plane(30, 40), plane(30.05, 40), plane(70, 200)}, Status::analysed, "",
         {}},
        // Three vertical planes whose long and short axes (rake 45 and 135)
        // all lie on the cone x^2 + y^2 = z^2: its form vanishes on every
        // point of the equations, which have rank 5.
        {"distinct planes, every axis on one cone", {plane(90, 0), plane(90, 60), plane(90, 120, 1.5)},
         Status::underdetermined, "the fit's equations are rank-deficient", {}},
        {"a plane measured twice among three others", exampleSections({1, 2, 3, 4, 5, 3}), Status::analysed, "",
         {"8: data set 1: sections 3 and 6 lie on one plane"}},
        {"the example's five planes", exampleSections({1, 2, 3, 4, 5}), Status::analysed, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InputDataSet set = dataSet(c.sections);
        const DataSetResult r = analyseDataSet(set);
        EXPECT_EQ(r.status, c.status) << r.reason;
        EXPECT_TRUE(r.reason.starts_with(c.reason)) << r.reason;
        // Equations of lower rank may come of the measured axes as well as
        // of the planes (the cone above): the reason blames the sections.
        if (c.reason.starts_with("the fit's equations")) {
            EXPECT_TRUE(r.reason.ends_with(" of the largest): the sections do not determine an ellipsoid")) << r.reason;
        }
        std::vector<std::string> warnings;
        for (const Problem& w : r.warnings) warnings.push_back(std::to_string(w.line) + ": " + w.what);
        EXPECT_EQ(warnings, c.warnings);

        // What strain check finds: the same error, or the same warnings. The
        // fit takes the rank test's singular values from its own
        // decomposition, check from one of its own: the same message.
        const std::vector<Problem> found = geometryProblems(set);
        const auto error = std::find_if(found.begin(), found.end(), [](const Problem& p) { return p.severity == Severity::error; });
        EXPECT_EQ(error != found.end(), c.status == Status::underdetermined);
        if (error != found.end()) {
            EXPECT_EQ(error->what, r.reason);
        }

        // No estimate of either method.
        if (c.status == Status::underdetermined) {
            core::WorkPool pool(2);
            EXPECT_FALSE(withErrors(r, TrialsMethod{}, pool).errors.has_value());
            EXPECT_FALSE(withErrors(r, MonteCarloMethod{}, pool).errors.has_value());
            EXPECT_FALSE(hasFit(r.status));
        }
    }
}

}  // namespace
}  // namespace strain
