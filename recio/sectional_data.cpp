/*
 * Carries counts and plane sections through one shared file unit, which must be opened first;
 * records have no tags, so reads must follow the order of the writes.
 */
#include "recio/sectional_data.hpp"

#include "recio/record_io.hpp"

namespace recio {

void createDataFile() { openUnit(dataFileUnit, dataFileName, OpenMode::createOrReplace); }

// A count of 1000 would go out as "***", which readCount rejects.
void writeCount(Count count) { writeFormatted(dataFileUnit, countFormat, count); }

void writePlaneSection(const PlaneSection<float>& s) {
    // Floats keep seven significant digits: 30.123456 is stored as 30.123460.
    writeFormatted(dataFileUnit, sectionWriteFormat, s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake,
                   s.rakeError);
}

void closeDataFile() { closeUnit(dataFileUnit); }

void openDataFile() { openUnit(dataFileUnit, dataFileName, OpenMode::mustExist); }

Count readCount() {
    Count count = 0;
    readFormatted(dataFileUnit, countFormat, count);
    return count;
}

PlaneSection<double> readPlaneSection() {
    PlaneSection<double> s;
    readFormatted(dataFileUnit, sectionReadFormat, s.dip, s.dipDirection, s.eRatio, s.ratioError, s.rake, s.rakeError);
    return s;
}

}  // namespace recio
