// Central sections of known ellipsoids, from
// strain/tests/reference/central_sections.py (an independent computation).
// Regenerate with:
//   python3 strain/tests/reference/central_sections.py > strain/tests/central_section_goldens.hpp
#pragma once

namespace strain::golden {

// Holds worked sections through ellipsoids as constant data for tests to compare against. A row
// gives an ellipsoid by its lengths and attitude, then a plane that cuts it, then the ratio and
// rake expected of the cut. The first eight numbers are the input and the last two the answer.
// Regenerating replaces the whole header, so a new case has to go into the script to survive.
struct CentralSectionCase {
    const char* what;
    // Only their proportions affect the answer: 2.5, 1.6, 0.7 cut along its first two axes gives
    // 2.5 / 1.6 = 1.5625.
    double x, y, z;                      // lengths
    // Degrees. The first two place the plane of X and Y and the third places X in it, so cutting
    // 120/40/65 by the plane of dip 40 towards 120 returns rake 65 and ratio 3 / 2.
    double dipDirection, dip, rakeOfX;   // attitude
    // The dip comes first here, the reverse of the attitude above; all are doubles, so a swap
    // would compile.
    double planeDip, planeDipDirection;
    // The ratio is long over short, so never below 1. A rake is that of a line, so 0 and 180 mean
    // the same; circular sections, which have no long axis, carry 0. Values such as 3.5e-15 and
    // -0.0 call for a tolerance.
    double ratio, rake;
};

// Inline, so that all sources including this header share one array. The dip 23.28 gives a circle
// of radius Y = 2: sin² = (1/4 - 1/9) / (1 - 1/9) = 0.15625.
inline constexpr CentralSectionCase centralSections[] = {
    {"triaxial, general attitude, general planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 30.0, 40.0, 2.201359319424048, 118.1562520056911},
    {"triaxial, general attitude, general planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 70.0, 200.0, 2.467510591610395, 41.16100521226189},
    {"triaxial, general attitude, general planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 55.0, 310.0, 2.185187339900848, 173.2040655934574},
    {"triaxial, general attitude, general planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 80.0, 120.0, 1.509041960153821, 8.465386812311294},
    {"triaxial, general attitude, general planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 12.345678, 287.654321, 1.7150361958211944, 13.810679577774238},
    {"triaxial, general attitude, horizontal and vertical planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 0.0, 0.0, 1.50904196015382, 128.46538681231118},
    {"triaxial, general attitude, horizontal and vertical planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 0.0, 180.0, 1.50904196015382, 128.46538681231118},
    {"triaxial, general attitude, horizontal and vertical planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 90.0, 0.0, 2.8807429891440135, 144.05756125040944},
    {"triaxial, general attitude, horizontal and vertical planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 90.0, 75.0, 1.9384587392803918, 146.8612280170671},
    {"triaxial, general attitude, horizontal and vertical planes", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 90.0, 359.5, 2.877497286450649, 144.17329845904985},
    {"triaxial, on its own principal plane and across it", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 40.0, 120.0, 1.4999999999999993, 64.99999999999999},
    {"triaxial, on its own principal plane and across it", 3.0, 2.0, 1.0, 120.0, 40.0, 65.0, 50.0, 300.0, 2.107278778420632, 0.0},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 0.0, 0.0, 1.5625, 3.508354649267438e-15},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 90.0, 0.0, 3.571428571428572, 2.1482476457495514e-31},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 90.0, 90.0, 2.2857142857142865, -0.0},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 35.0, 0.0, 2.4154726844060956, 2.8738758830382106e-15},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 35.0, 90.0, 1.4119668016318707, -0.0},
    {"upright, X west: planes holding a principal axis", 2.5, 1.6, 0.7, 0.0, 0.0, 0.0, 35.0, 270.0, 1.4119668016318707, 1.1495503532152841e-14},
    {"prolate spheroid, inclined", 4.0, 1.0, 1.0, 250.0, 60.0, 20.0, 60.0, 250.0, 3.999999999999999, 19.999999999999993},
    {"prolate spheroid, inclined", 4.0, 1.0, 1.0, 250.0, 60.0, 20.0, 10.0, 10.0, 1.9978321916313282, 68.90873285766152},
    {"prolate spheroid, inclined", 4.0, 1.0, 1.0, 250.0, 60.0, 20.0, 85.0, 145.0, 1.1825657411161432, 137.79893207583203},
    {"oblate spheroid: its circular section and others", 2.0, 2.0, 1.0, 200.0, 35.0, 10.0, 35.0, 200.0, 1.0, 0.0},
    {"oblate spheroid: its circular section and others", 2.0, 2.0, 1.0, 200.0, 35.0, 10.0, 35.0, 20.0, 1.9102530368195907, -0.0},
    {"oblate spheroid: its circular section and others", 2.0, 2.0, 1.0, 200.0, 35.0, 10.0, 75.0, 330.0, 1.9843624614725965, 26.36065938848671},
    {"triaxial upright, Y north: its two circular sections", 3.0, 2.0, 1.0, 90.0, 0.0, 90.0, 23.283731721105113, 90.0, 1.0, 0.0},
    {"triaxial upright, Y north: its two circular sections", 3.0, 2.0, 1.0, 90.0, 0.0, 90.0, 23.283731721105113, 270.0, 1.0, 0.0},
    {"sphere", 1.5, 1.5, 1.5, 0.0, 0.0, 0.0, 45.0, 45.0, 1.0, 0.0},
};

}  // namespace strain::golden
