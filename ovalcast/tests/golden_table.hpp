// Golden results of the projection, computed by the reference in
// ovalcast/tests/reference/projection_reference.py (not by this program).
// Regenerate, from the top of the repository, with
//
//     python3 ovalcast/tests/reference/projection_reference.py > ovalcast/tests/golden_table.hpp
//
// Do not edit by hand; add or change samples in SAMPLES of the reference.
// The inputs are the decimal values as typed, each a float literal rounded
// straight to float; every result is a hexadecimal float literal, the exact
// 32-bit value the reference computed.
#pragma once

#include <array>

#include "ovalcast/project_ellipsoid.hpp"

namespace ovalcast::golden {

struct Golden {
    const char* name;
    AngleConvention convention;
    EllipsoidSample sample;  // lengths long, intermediate, short; alpha, beta, gamma
    ProjectionVerdict verdict;
    ProjectedEllipse ellipse;  // rake, long axis, short axis, area term
};

// clang-format off
inline constexpr std::array samples{
    Golden{"sphereIsCircleAtRake135", 1, {2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f},
           ProjectionVerdict::projected, {0x1.0ep+7f, 0x1p+1f, 0x1p+1f, 0x1.921fb6p+3f}},
    Golden{"axesAlongFrameRakeMinusZero", 1, {3.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f},
           ProjectionVerdict::projected, {-0x0p+0f, 0x1.7ffffep+1f, 0x1p+0f, 0x1.2d97c6p+3f}},
    Golden{"verticalLongAxis", 1, {3.0f, 2.0f, 1.0f, 90.0f, 90.0f, 90.0f},
           ProjectionVerdict::projected, {0x1.68p+6f, 0x1.7ffffep+1f, 0x1p+1f, 0x1.2d97c6p+4f}},
    Golden{"generalAlphaBetaGamma", 1, {4.0f, 2.0f, 1.0f, 45.0f, 90.0f, 30.0f},
           ProjectionVerdict::projected, {0x1.c0d4a4p+6f, 0x1.3988e6p+1f, 0x1.94c584p+0f, 0x1.855ad8p+3f}},
    Golden{"generalDipStrikePlungeNearlyCircular", 2, {4.0f, 2.0f, 1.0f, 45.0f, 90.0f, 30.0f},
           ProjectionVerdict::projected, {0x1.0ep+7f, 0x1.94c59p+1f, 0x1p+0f, 0x1.3de83p+3f}},
    Golden{"equalAnglesAlphaBetaGamma", 1, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 30.0f},
           ProjectionVerdict::projected, {-0x1.f428aep+4f, 0x1.5b860ap+1f, 0x1.2db892p+0f, 0x1.41b10cp+3f}},
    Golden{"equalAnglesDipStrikePlunge", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 30.0f},
           ProjectionVerdict::projected, {-0x1.f428aep+4f, 0x1.5b860ap+1f, 0x1.2db892p+0f, 0x1.41b10cp+3f}},
    Golden{"tenthOfDegreeBelowAlphaBetaGamma", 1, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 29.9f},
           ProjectionVerdict::projected, {-0x1.fc65a8p+4f, 0x1.5bdb6cp+1f, 0x1.24a918p+0f, 0x1.3854b6p+3f}},
    Golden{"tenthOfDegreeBelowDipStrikePlunge", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 29.9f},
           ProjectionVerdict::projected, {-0x1.ead0aep+4f, 0x1.52398cp+1f, 0x1.42a8a4p+0f, 0x1.4ecf7p+3f}},
    Golden{"gammaSixteenStepsAboveIsEqual", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 30.000057f},
           ProjectionVerdict::projected, {-0x1.f428aep+4f, 0x1.5b860ap+1f, 0x1.2db892p+0f, 0x1.41b10cp+3f}},
    Golden{"gammaSixteenStepsBelowIsEqual", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 29.999947f},
           ProjectionVerdict::projected, {-0x1.f428aep+4f, 0x1.5b860ap+1f, 0x1.2db892p+0f, 0x1.41b10cp+3f}},
    Golden{"gammaSeventeenStepsBelowIsGeneral", 1, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 29.999943f},
           ProjectionVerdict::projected, {-0x1.f46486p+4f, 0x1.5b88a6p+1f, 0x1.2d807ep+0f, 0x1.4177acp+3f}},
    Golden{"gammaSeventeenStepsBelowIsGeneralDsp", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 29.999943f},
           ProjectionVerdict::projected, {-0x1.fa10c8p+4f, 0x1.495cd2p+1f, 0x1.4679e2p+0f, 0x1.49e518p+3f}},
    Golden{"gammaSeventeenStepsAboveIsRejected", 1, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 30.00006f},
           ProjectionVerdict::rejected, {}},
    Golden{"differenceJustBelowConicTolerance", 1, {1.0f, 1.0f, 1.00001f, 30.0f, 40.0f, 25.0f},
           ProjectionVerdict::projected, {0x1.68p+5f, 0x1.00009cp+0f, 0x1.00000cp+0f, 0x1.9220bep+1f}},
    Golden{"differenceJustAboveConicTolerance", 1, {1.0f, 1.0f, 1.00001f, 30.0f, 40.0f, 24.0f},
           ProjectionVerdict::projected, {0x1.df9a2cp+5f, 0x1.0000a8p+0f, 0x1p+0f, 0x1.9220bep+1f}},
    Golden{"exchangedBelowRake135", 2, {1.3f, 2.0f, 3.9f, -36.0f, 48.0f, 1.0f},
           ProjectionVerdict::projected, {0x1.cfc0ep+6f, 0x1.d1ef48p+1f, 0x1.cd3794p+0f, 0x1.49a5ep+4f}},
    Golden{"exchangedAboveRake45", 1, {3.2f, 3.3f, 0.6f, -63.0f, 354.0f, -52.0f},
           ProjectionVerdict::projected, {0x1.7c8bd8p+5f, 0x1.99b9c4p+1f, 0x1.39b296p+1f, 0x1.8a5332p+4f}},
    Golden{"orderedNegativeRake", 2, {3.2f, 3.3f, 0.6f, -63.0f, 354.0f, -52.0f},
           ProjectionVerdict::projected, {-0x1.d3466ap+3f, 0x1.a5b926p+1f, 0x1.6d46c4p+1f, 0x1.d89b1ap+4f}},
    Golden{"orderedRakeNearMinus45", 1, {5.0f, 3.0f, 2.0f, 70.0f, -20.0f, 40.0f},
           ProjectionVerdict::projected, {-0x1.4505d6p+5f, 0x1.36cbd2p+2f, 0x1.7a24ep+1f, 0x1.68907ep+5f}},
    Golden{"exchangedRakeNear135", 2, {5.0f, 3.0f, 2.0f, 70.0f, -20.0f, 40.0f},
           ProjectionVerdict::projected, {0x1.0a95cp+7f, 0x1.20e1eap+2f, 0x1.7ffffep+1f, 0x1.5454e6p+5f}},
    Golden{"steepOutlineNegativeRake", 1, {2.6f, 3.5f, 4.3f, 61.0f, -110.0f, 6.0f},
           ProjectionVerdict::projected, {-0x1.0b3c94p+5f, 0x1.0dfceep+2f, 0x1.b8bd9cp+1f, 0x1.6d1238p+5f}},
    Golden{"nearlyEqualRadii", 1, {2.6f, 2.1f, 2.1f, -40.0f, 273.0f, -10.0f},
           ProjectionVerdict::projected, {0x1.25dfcp+6f, 0x1.0f23cp+1f, 0x1.0cccccp+1f, 0x1.bf334ep+3f}},
    Golden{"elongatedOutline", 2, {1.2f, 3.1f, 1.3f, 48.0f, 11.0f, -19.0f},
           ProjectionVerdict::projected, {0x1.0150c4p+7f, 0x1.5fe2f6p+1f, 0x1.3a9f5cp+0f, 0x1.53a88ep+3f}},
    Golden{"positiveLengths", 1, {3.0f, 2.0f, 1.0f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {-0x1.3b9138p+5f, 0x1.76dcb6p+1f, 0x1.41f752p+0f, 0x1.7247fcp+3f}},
    Golden{"negativeLengthsAsTheirMagnitudes", 1, {-3.0f, 2.0f, -1.0f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {-0x1.3b9138p+5f, 0x1.76dcb6p+1f, 0x1.41f752p+0f, 0x1.7247fcp+3f}},
    Golden{"largeLengthsCircularByAbsoluteTolerance", 1, {100.0f, 250.0f, 700.5f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {0x1.68p+5f, 0x1.3e7038p+9f, 0x1.e8fdaep+6f, 0x1.ddb914p+17f}},
    Golden{"largeLengths", 2, {100.0f, 250.0f, 700.5f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {0x1.04b254p+6f, 0x1.021be8p+9f, 0x1.e9fe68p+6f, 0x1.8402bap+17f}},
    Golden{"hugeLengthsSubnormalShape", 2, {5.0e18f, 7.0e18f, 9.0e18f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {0x1.68p+5f, 0x1.a98642p+62f, 0x1.248a4p+62f, 0x1.7de8acp+126f}},
    Golden{"tinyLengthsOrderedPositiveRake", 1, {0.000123f, 0.00005f, 0.0002f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {0x1.457ccep+5f, 0x1.7fa594p-13f, 0x1.ec712cp-14f, 0x1.21ce36p-24f}},
    Golden{"minuteLengthsNearFloatLimit", 2, {2.0e-19f, 3.0e-19f, 4.0e-19f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::projected, {0x1.dd7168p+5f, 0x1.9d5534p-62f, 0x1.ed935ap-63f, 0x1.38f2eep-122f}},
    Golden{"alphaBeyond90", 1, {3.0f, 2.0f, 1.0f, 150.0f, 40.0f, 20.0f},
           ProjectionVerdict::projected, {-0x1.da0a2p+3f, 0x1.507d88p+1f, 0x1.6b6114p+0f, 0x1.772176p+3f}},
    Golden{"negativeAlphaBeyond90", 2, {3.0f, 2.0f, 1.0f, -120.0f, 400.0f, 30.0f},
           ProjectionVerdict::projected, {-0x1.20096ep+5f, 0x1.73d8dp+1f, 0x1.8e3b32p+0f, 0x1.c64e98p+3f}},
    Golden{"alphaBeyond180Answer3", 3, {3.0f, 2.0f, 1.0f, 200.0f, -30.0f, 10.0f},
           ProjectionVerdict::projected, {0x1.48623cp-1f, 0x1.23e84p+1f, 0x1.39aa02p+0f, 0x1.18e7b2p+3f}},
    Golden{"alphaBeyond180Answer0", 0, {3.0f, 2.0f, 1.0f, 200.0f, -30.0f, 10.0f},
           ProjectionVerdict::projected, {-0x1.a88ba4p+2f, 0x1.63aafcp+1f, 0x1.30ccc6p+0f, 0x1.4c9716p+3f}},
    Golden{"quotientsRoundedBeforeArcTangents", 1, {3.982f, 9.1f, 0.87f, 12.2f, 98.96f, 10.0f},
           ProjectionVerdict::projected, {-0x1.ad73f4p+2f, 0x1.2113b8p+3f, 0x1.248db6p+0f, 0x1.037586p+5f}},
    Golden{"sineOfTheRoundedAngle", 1, {7.836f, 7.29f, 1.5f, -67.0f, -57.6f, -13.0f},
           ProjectionVerdict::projected, {0x1.daf02p+6f, 0x1.d2a824p+2f, 0x1.2718bp+2f, 0x1.a67c36p+6f}},
    Golden{"tangentOfTheRoundedAngle", 1, {2.8f, 9.091f, 5.669f, -4.0f, 125.1f, 2.4f},
           ProjectionVerdict::projected, {0x1.eaa668p+1f, 0x1.e6ad1ap+2f, 0x1.6ad096p+2f, 0x1.0edc2ep+7f}},
    Golden{"circularSecondQuotientRounded", 2, {8.38f, 1.73f, 8.2f, 59.7f, -79.1f, 48.0f},
           ProjectionVerdict::projected, {0x1.0ep+7f, 0x1.06dbbep+3f, 0x1.afb85p+2f, 0x1.5c27fp+7f}},
    Golden{"gammaBeyondAlphaRejected", 1, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, 40.0f},
           ProjectionVerdict::rejected, {}},
    Golden{"gammaMinusAlphaRejected", 2, {3.0f, 2.0f, 1.0f, 30.0f, 40.0f, -30.0f},
           ProjectionVerdict::rejected, {}},
    Golden{"alphaZeroGammaNonzeroRejected", 1, {3.0f, 2.0f, 1.0f, 0.0f, 40.0f, 5.0f},
           ProjectionVerdict::rejected, {}},
    Golden{"sineOfGammaAboveSineOfAlpha", 1, {3.0f, 2.0f, 1.0f, 150.0f, 40.0f, 60.0f},
           ProjectionVerdict::undefined, {}},
    Golden{"bothSinesRoundToOneSoQIsZero", 2, {3.0f, 2.0f, 1.0f, 90.0f, 40.0f, 89.99f},
           ProjectionVerdict::undefined, {}},
    Golden{"zeroLength", 1, {3.0f, 0.0f, 1.0f, 30.0f, 40.0f, 20.0f},
           ProjectionVerdict::undefined, {}},
    Golden{"zeroLengthEqualAngles", 2, {3.0f, 2.0f, 0.0f, 30.0f, 40.0f, 30.0f},
           ProjectionVerdict::undefined, {}},
    Golden{"lengthsTooLargeForTheOutline", 1, {1.0e19f, 2.0e19f, 3.0e19f, 50.0f, 20.0f, 35.0f},
           ProjectionVerdict::undefined, {}},
};
// clang-format on

}  // namespace ovalcast::golden
