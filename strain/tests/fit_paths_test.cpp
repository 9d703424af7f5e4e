// strain fit runs the banded fit, which decides the thresholds of its
// decompositions mostly without logarithms; its whole report of a data set
// (JSON, text, CSV) must be the bytes that sectfit's step-by-step fit gives,
// on random data sets of any size, on every kind of odd data, on the example
// file, without errors and with each error method.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/tests/odd_data.hpp"
#include "core/work_pool.hpp"
#include "strain/check/fit_paths.hpp"
#include "strain/estimates/registry.hpp"
#include "strain/model/input.hpp"
#include "strain/tests/example_file.hpp"

namespace strain {
namespace {

InputDataSet dataSetOf(const std::vector<Section>& sections) {
    InputDataSet set;
    set.file = "odd.sfd";
    set.set = 1;
    set.line = 2;
    set.sections = sections;
    for (std::size_t i = 0; i < sections.size(); ++i) set.sectionLines.push_back(3 + static_cast<int>(i));
    return set;
}

class FitPaths : public ::testing::Test {
protected:
    core::WorkPool pool{3};
    std::vector<std::unique_ptr<ErrorMethod>> methods = makeErrorMethods();

    const ErrorMethod* method(std::string_view name) const {
        for (const std::unique_ptr<ErrorMethod>& m : methods) {
            if (m->name() == name) return m.get();
        }
        return nullptr;
    }
};

TEST_F(FitPaths, AgreeOnRandomDataSetsOf1To40Sections) {
    std::mt19937_64 random(2022);
    const ErrorMethod* trials = method("trials");
    ASSERT_NE(trials, nullptr);
    for (int count = 1; count <= 40; ++count) {
        for (int set = 0; set < 3; ++set) {
            const InputDataSet data = dataSetOf(core::odd_data::randomRecords(random, count));
            ASSERT_EQ(check::compareFitPaths(data, nullptr, pool), "") << count << " sections, set " << set;
            if (count <= 12 && set == 0) {
                ASSERT_EQ(check::compareFitPaths(data, trials, pool), "") << count << " sections, with trials";
            }
        }
    }
}

TEST_F(FitPaths, AgreeOnOddData) {
    for (const core::odd_data::OddCase& odd : core::odd_data::oddCases) {
        core::odd_data::Records records = core::odd_data::consistentRecords(odd.count);
        odd.change(records);
        const InputDataSet data = dataSetOf(records);
        for (const ErrorMethod* m : {static_cast<const ErrorMethod*>(nullptr), method("trials")}) {
            EXPECT_EQ(check::compareFitPaths(data, m, pool), "") << odd.name << (m != nullptr ? ", trials" : "");
        }
    }
}

TEST_F(FitPaths, AgreeOnTheExampleFileWithEveryErrorMethod) {
    const ReadResult read = readSectionalData("example.sfd", fixtures::exampleFile());
    ASSERT_EQ(read.dataSets.size(), 2U);
    for (const InputDataSet& data : read.dataSets) {
        EXPECT_EQ(check::compareFitPaths(data, nullptr, pool), "") << data.set;
        for (const std::unique_ptr<ErrorMethod>& m : methods) {
            EXPECT_EQ(check::compareFitPaths(data, m.get(), pool), "") << data.set << ", " << m->name();
        }
    }
}

}  // namespace
}  // namespace strain
