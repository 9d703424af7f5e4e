// Golden values of the analysis, computed by the reference implementation
// in core/tests/reference (not by this program). Regenerate with
//
//     python3 core/tests/reference/print_goldens.py > core/tests/golden_tables.hpp
//
// Do not edit by hand. Every double is written as a hexadecimal literal, so
// it is the exact value the reference computed.
#pragma once

#include <array>

#include "core/tests/golden_types.hpp"

namespace core::golden {

// Four sections cut from the ellipsoid 3 : 2 : 1 (strike 35, dip 25, rake 60);
// all errors 0, so every trial reproduces the fit up to the rounding of the
// correction.
// Trials with the long axis turned: 0; with the pole turned: 0.
inline const DataSetGolden consistentFourPlanesWithoutErrors{
    "consistentFourPlanesWithoutErrors",
    4,
    {{
        {30.000000, 40.000000, 2.151307, 0.000000, 135.910162, 0.000000},
        {70.000000, 200.000000, 2.530331, 0.000000, 24.898171, 0.000000},
        {55.000000, 310.000000, 2.174509, 0.000000, 178.698200, 0.000000},
        {80.000000, 120.000000, 1.785905, 0.000000, 0.863078, 0.000000},
    }},
    // tensor
    {
        0x1.b462fbf4fe76bp-2, 0x1.23a733d4d8b18p-1, 0x1.a490e182b0bc5p+0,
        -0x1.ca1c6bd2dc81ep-3, 0x1.1878e742ee658p+0, -0x1.4b2f1d3f2fcd0p-1},
    // solutionMatrix, columns 1 to 8
    {{
        {
            0x1.3a390253dd3a2p-3, -0x1.713ee67231189p-3, 0x1.40b398ce84cefp-5,
            0x1.12cdbbd5be684p-3, -0x1.cc4cdc578691fp-3, -0x1.040594c9d6fc7p-1},
        {
            0x1.fbdee6b80b79bp-5, 0x1.b448103aced40p-3, -0x1.170b3428619fcp-4,
            -0x1.5585dac2bb0e4p-2, 0x1.124be5291083ap-3, 0x1.4512068e61439p-1},
        {
            0x1.8f60f3c04f996p-3, 0x1.5c595555817c5p-4, -0x1.92fc32adcf3e4p-4,
            0x1.b950556921effp-3, 0x1.c36f73e810a78p-2, 0x1.b7b9d4b7e0f71p-2},
        {
            -0x1.54eb5096d11f4p-3, 0x1.e5b5a1ecf0098p-3, 0x1.dac34f01067fcp-5,
            0x1.aa7576a9e2266p-3, -0x1.875f9d0eca7d3p-2, 0x1.886aefd86e1c2p-4},
        {
            -0x1.968ef1a575858p-4, 0x1.6fefe549ea99bp-2, 0x1.6ca0badc047a6p-4,
            -0x1.e872809f333ecp-2, -0x1.d99d6598e01e5p-3, -0x1.7d494652dc7c5p+0},
        {
            0x1.379f132738138p-1, -0x1.f9401faafa255p-4, 0x1.c34435ada542ep-3,
            -0x1.5e983c907cf0ap-3, 0x1.c19a8cd0e2868p+0, 0x1.3756ed51b7deap-1},
        {
            0x1.b325379eae107p-2, 0x1.9c73b68008a6ap-7, 0x1.836841f40968cp-3,
            -0x1.6589e9d9cda8dp-2, 0x1.30424d5270b5cp+0, -0x1.7ca5fa8339bacp-2},
        {
            -0x1.8117ea9238d45p-1, -0x1.155674cd11a1fp-5, 0x1.36b6060fa1528p+0,
            0x1.193b34d315771p-1, -0x1.95f41cfdcb9bbp+0, -0x1.7973ac51a5bc0p-5},
    }},
    // axisLength
    {0x1.7ffffe1578fc1p+1, 0x1.fffffe20fe439p+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.dc056da419026p-1, 0x1.4cb98b7790dbcp-5, 0x1.76c82ac6fd6bep-2},
        {0x1.0115be77efda3p-3, 0x1.f04b59b8e94c6p-1, 0x1.b0c2db312247dp-3},
        {0x1.627f37fccf9dep-2, -0x1.f07170685c3c3p-3, 0x1.d007957cf64f6p-1},
    }},
    // strike, dip, rake
    0x1.1800074629914p+5, 0x1.8ffff5b586a65p+4, 0x1.e00004a2bd402p+6,
    // errorPlus, errorMinus
    {
        0x1.a000000000000p-46, 0x1.2000000000000p-47, 0x0.0p+0,
        0x1.5c00000000000p-40, 0x0.0p+0},
    {
        0x0.0p+0, 0x0.0p+0, -0x1.c300000000000p-39,
        0x0.0p+0, -0x1.bc00000000000p-39},
};

// Three measured sections: six equations for six coefficients, the square
// system.
// Trials with the long axis turned: 26; with the pole turned: 16.
inline const DataSetGolden squareSystemOfThreePlanes{
    "squareSystemOfThreePlanes",
    3,
    {{
        {20.000000, 10.000000, 1.810000, 0.100000, 23.300000, 5.000000},
        {65.000000, 135.000000, 1.600000, 0.100000, 130.700000, 5.000000},
        {85.000000, 250.000000, 2.010000, 0.100000, 24.400000, 5.000000},
    }},
    // tensor
    {
        0x1.0a51f4775d8e4p-1, 0x1.09048e24adfa1p-1, 0x1.c7afc63613b3ep-1,
        0x1.1427f2e4994c5p-1, -0x1.211083bb8da19p-2, -0x1.622fdac75d8b2p-1},
    // solutionMatrix, columns 1 to 6
    {{
        {
            0x1.50faec16899e3p-2, 0x1.303db836299c0p-11, -0x1.86aa2994d0e28p-4,
            -0x1.8eda1f9d577dep-4, 0x1.1a894e6f1e241p-2, -0x1.2487f59e95918p-8},
        {
            0x1.1c0307b7e19c7p-2, -0x1.c6c2ebca148dfp-4, 0x1.27fcb255c378dp-3,
            0x1.9facf0c0649a6p-2, 0x1.b1fb7551d8c9ap-2, 0x1.07cdff61c77e0p-1},
        {
            -0x1.8b53e25fd5e64p-3, 0x1.804f79061ef7ep-3, 0x1.107f5077cf8efp-5,
            -0x1.177bbce3eabcfp-2, -0x1.4868453807698p-2, 0x1.05471d3e7f6d0p-8},
        {
            -0x1.9fff5f468ea00p-8, 0x1.e8e71cffcf204p-1, -0x1.306b9bb5637cbp-1,
            0x1.c7a411b53ddcfp-1, 0x1.68fd6a3f61c4cp-1, -0x1.cf68828283b43p-1},
        {
            0x1.2167417667f1ap-1, -0x1.4c928179d589cp-1, 0x1.462b272480043p-1,
            0x1.589f894c89718p-5, -0x1.934c361473b76p+0, 0x1.e20146f172671p-2},
        {
            -0x1.cefe9f1f7ad40p-2, 0x1.14a189a186b39p-3, 0x1.87be5e5ca371bp-1,
            -0x1.b686dabffe4d6p-2, 0x1.ac12031d1c5bep-3, -0x1.8b57796e9a5c2p-1},
    }},
    // axisLength
    {0x1.358644e397e62p+1, 0x1.83ef0bd1d04e7p+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.17d0af3daca30p-1, 0x1.932a5f2a1f984p-1, 0x1.23ecc5ffe16dfp-2},
        {0x1.80d70c12cb2cbp-1, 0x1.3e94b5ff3b56cp-2, 0x1.29c5dd560ee36p-1},
        {-0x1.7a2157fe4449fp-2, -0x1.1072c910f89e2p-1, 0x1.86170e7cb5062p-1},
    }},
    // strike, dip, rake
    0x1.f308dcb79f50ap+6, 0x1.42f2a9aa74ba3p+5, 0x1.33c60c3cabcaap+7,
    // errorPlus, errorMinus
    {
        0x1.e4a9083158280p-4, 0x1.7e9104ae43318p-3, 0x1.5754072e7e378p+3,
        0x1.33273693e8e50p+2, 0x1.dadd4b92c3dc0p+2},
    {
        -0x1.778b4cf895e00p-2, -0x1.4c1eaa5f54a80p-2, -0x1.6e865f792d1d0p+3,
        -0x1.0e8c1ea77e344p+3, -0x1.4580573cce1f0p+3},
};

// Four measured sections with errors. The squares of the long axis' components
// sum to exactly 1.0 only in the program's order, so a length summed in
// another order changes the rake.
// Trials with the long axis turned: 0; with the pole turned: 0.
inline const DataSetGolden fourMeasuredPlanes{
    "fourMeasuredPlanes",
    4,
    {{
        {35.000000, 265.000000, 1.620000, 0.100000, 52.900000, 3.000000},
        {10.000000, 339.000000, 1.350000, 0.080000, 117.900000, 4.000000},
        {62.000000, 282.000000, 2.990000, 0.200000, 151.200000, 2.500000},
        {42.000000, 161.000000, 2.560000, 0.150000, 92.300000, 5.000000},
    }},
    // tensor
    {
        0x1.0172c6d17e5b9p+0, 0x1.7fabc69c36294p-2, -0x1.4c33975e7f958p-1,
        -0x1.0a88e36002111p+0, 0x1.7350064864be6p+0, 0x1.ace475d357634p-2},
    // solutionMatrix, columns 1 to 8
    {{
        {
            -0x1.64f084305405ep-5, 0x1.167af2a355759p-2, -0x1.e0ee7a9fa5866p-2,
            0x1.8ae873076c54ep-3, 0x1.1c7e8960e87c2p-1, 0x1.78ee0d4448834p-2},
        {
            -0x1.0eefadf4b0476p-4, 0x1.69dc70667190ep-2, -0x1.8df662a142fcbp-1,
            -0x1.6aeaf4d081b00p-8, 0x1.36fea483f5f2cp-4, 0x1.8211097ab27acp-2},
        {
            -0x1.0eb5af1fac511p-6, 0x1.426f7b9781c90p-7, 0x1.2103bc5bb8272p-3,
            0x1.1614da514e6a2p-4, -0x1.30132c2604877p-4, -0x1.222b803c713edp-3},
        {
            0x1.25fb08e1b06b6p-7, 0x1.97ca9a8185979p-6, 0x1.afdf404162bc2p-5,
            -0x1.6c7c1feeeeef3p-5, -0x1.e71f8f3ba70b8p-4, 0x1.3b09fbc7fee7bp-4},
        {
            0x1.38d946bfd7ce1p-2, 0x1.0568c2dd5014ap-2, -0x1.7ddf7c41ca546p-1,
            -0x1.3e9eab8e9c4adp+0, 0x1.2f873c5cdf74cp+0, 0x1.6c7e2fb1f8fc9p-2},
        {
            0x1.611b9c8858d3ep-2, 0x1.60c54dbe5fef2p-5, -0x1.b921864781031p-3,
            -0x1.031ab9529fadfp-1, 0x1.2a838d5eb9a09p-2, 0x1.c07ba95014920p-5},
        {
            -0x1.90971b32b5954p-6, -0x1.a84e98a2ef5f4p-2, 0x1.0b862858cb442p+0,
            0x1.1621026c75a64p-3, 0x1.532751c83986dp-2, -0x1.93d238aa6e83ap-2},
        {
            0x1.fcf5285f17fa0p-2, -0x1.5add2bc923f06p-3, 0x1.482d65334c03ap-2,
            0x1.73bdd1e2838f6p-2, -0x1.97bbe241a0c8ap-1, -0x1.1c82cbf0f7c0ap-2},
    }},
    // axisLength
    {0x1.12dcaac968ec5p+1, 0x1.2f7f2208644f6p+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.0974b25bebb0bp-2, -0x1.c4e81924485d3p-1, -0x1.8d00cfdd365e9p-2},
        {-0x1.89650dc1a9bf4p-2, -0x1.186d2f6dfe717p-2, 0x1.c36f9855b046dp-1},
        {0x1.c5b16fffa2e12p-1, -0x1.8292e45433cb4p-2, 0x1.134b5483c5efcp-2},
    }},
    // strike, dip, rake
    0x1.71351766619dfp+4, 0x1.299e568546f4bp+6, 0x1.3887597e8db1dp+7,
    // errorPlus, errorMinus
    {
        0x1.c00611494d870p-3, 0x1.62177559acef0p-4, 0x1.a78ad540f3a68p+1,
        0x1.e66efe12d2580p-1, 0x1.34cfe996bdec0p+1},
    {
        -0x1.b74a7426e2a30p-2, -0x1.7b97675dd01b0p-4, -0x1.c3687d8728e10p+1,
        -0x1.0800f5e58e100p+0, -0x1.f31e2f6e46a80p+0},
};

// Seven measured sections of an ellipsoid striking 178.5: an overdetermined
// fit whose pole comes out pointing downwards.
// Trials with the long axis turned: 0; with the pole turned: 0.
inline const DataSetGolden sevenMeasuredPlanes{
    "sevenMeasuredPlanes",
    7,
    {{
        {15.000000, 300.000000, 1.790000, 0.150000, 142.100000, 4.000000},
        {40.000000, 20.000000, 2.320000, 0.150000, 55.400000, 4.000000},
        {75.000000, 95.000000, 1.710000, 0.150000, 165.100000, 4.000000},
        {60.000000, 170.000000, 3.600000, 0.150000, 120.600000, 4.000000},
        {88.000000, 230.000000, 2.080000, 0.150000, 120.900000, 4.000000},
        {35.000000, 260.000000, 1.330000, 0.150000, 36.500000, 4.000000},
        {52.000000, 340.000000, 2.410000, 0.150000, 75.900000, 4.000000},
    }},
    // tensor
    {
        0x1.462f1ba740218p+0, 0x1.381339a0fc21cp-2, 0x1.bf3d5fde69958p-2,
        0x1.e529763a67a44p-5, -0x1.3258f3c710ab8p+0, -0x1.28fa66e13a8ecp-3},
    // solutionMatrix, columns 1 to 14
    {{
        {
            -0x1.2481585c9d35ep-5, 0x1.af1fc8a0ef33ap-4, -0x1.ac12bca5c04d1p-6,
            -0x1.d774675767bf0p-9, -0x1.1f9781f465f91p-6, -0x1.779fc702567b8p-5},
        {
            -0x1.70a4376080c5ap-8, 0x1.06a635a2d65a9p-4, -0x1.367b46b8a05a8p-5,
            -0x1.4bd308a8d5928p-7, 0x1.19da005d691b8p-4, -0x1.6b3a3f90375b7p-4},
        {
            -0x1.5111010df7a53p-4, 0x1.95357a4bfa785p-4, 0x1.8f033a7bca4f3p-5,
            -0x1.0ab13ed917d60p-2, -0x1.e2034dbb66fcep-4, 0x1.6ce493683e2dfp-3},
        {
            -0x1.0adc91cd6ac18p-7, -0x1.719204e2122a6p-6, 0x1.b971afcdcc127p-5,
            -0x1.7845058d4f3c4p-5, 0x1.ea45c5da8f714p-4, 0x1.6d8ab44db7431p-3},
        {
            -0x1.3ecdec01b275dp-4, -0x1.3a896da3cf83dp-7, 0x1.4fe3ef1ef62cfp-3,
            0x1.4ae93b7fee4fep-4, -0x1.9655e06bd8610p-4, -0x1.f3f90381b3d5cp-4},
        {
            0x1.1eaa5c5c70ab0p-4, 0x1.734127d80cadcp-4, -0x1.51ee61cd28676p-4,
            0x1.c7e8c23800076p-2, 0x1.76e6b0bee5ea7p-5, -0x1.b450d1db65285p-3},
        {
            0x1.ecff49484620dp-7, 0x1.2e137d6495dfep-11, -0x1.0f2534f838fb0p-6,
            -0x1.49f9331bee7b0p-5, 0x1.43c9b4087bcd8p-3, -0x1.3e8d037ed4120p-4},
        {
            0x1.39237186d979bp-2, -0x1.6aaadf1e81098p-7, -0x1.4d47ae1ac2372p-4,
            0x1.429350bcaed53p-3, -0x1.0239a0f827d14p-7, -0x1.8f7c78c661222p-4},
        {
            0x1.c8f8bbd8d5032p-3, -0x1.ffe5b79cd5d48p-10, 0x1.cbd1708e4c1d0p-5,
            0x1.9b482b29cf041p-4, -0x1.ed325b1932469p-3, -0x1.c80be1f656fd7p-5},
        {
            0x1.de98989a18f8cp-5, 0x1.6ad3b543a1370p-8, 0x1.07dc45a931ae5p-2,
            0x1.07999a1e0c032p-3, -0x1.069b3a03be39bp-1, -0x1.08eadbb32d545p-4},
        {
            0x1.7902fe0d3733bp-3, -0x1.3c9eba6fe3959p-8, 0x1.34a6840284525p-4,
            -0x1.bda83b7de247bp-6, -0x1.fab071c8bd9c6p-3, 0x1.5bd19bfcefd66p-6},
        {
            0x1.a603e6c6af1eep-4, -0x1.0cf73c161e7a0p-12, 0x1.62a42afa552c2p-3,
            -0x1.ebf4e9ec5af7bp-2, -0x1.7d0aaabb3a1dfp-2, 0x1.365468f7261fep-2},
        {
            0x1.1a9c80192d3b0p-2, -0x1.33e7b54967848p-6, -0x1.3b94d6dc3127fp-3,
            -0x1.3a57935df624ep-2, 0x1.a13906c213a64p-3, 0x1.04c4bd64e3b18p-3},
        {
            0x1.fc72bb3e23f44p-3, 0x1.1f12ad8e86014p-7, 0x1.a15e097eec600p-8,
            0x1.4947257be4761p-2, -0x1.6aebbc85bea02p-3, -0x1.8101e7cb4688cp-3},
    }},
    // axisLength
    {0x1.e2a61eb9bd4f3p+1, 0x1.1f3feaabbc8bep+1, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {0x1.bfa2ee39259dep-2, 0x1.06dce10fb0d36p-2, 0x1.b9555b16576dbp-1},
        {-0x1.457f7f2df95ccp-3, 0x1.ee44ca59172cap-1, -0x1.a7b5baf4b1fd5p-3},
        {0x1.c53dbfc45c33bp-1, 0x1.7d6655bd33268p-5, -0x1.d9e982e25e4d8p-2},
    }},
    // strike, dip, rake
    -0x1.815b7d7f02c46p+1, 0x1.d645e2d1f400bp+6, 0x1.32036eeb4cb07p+6,
    // errorPlus, errorMinus
    {
        0x1.f12214e355430p-3, 0x1.adc6f12a8ec80p-4, 0x1.b7ac152008fa2p+1,
        0x1.4f16059962600p+1, 0x1.8737e54940a30p+2},
    {
        -0x1.71e35643b66b8p-2, -0x1.0ecd48eae0280p-3, -0x1.dda198b9bd4e8p+1,
        -0x1.d15463d764bc0p+0, -0x1.637b80430a2b0p+2},
};

// Twenty measured sections with errors of their own each: 40 equations fill
// the design and solution matrices; 3200 trials.
// Trials with the long axis turned: 272; with the pole turned: 0.
inline const DataSetGolden twentyMeasuredPlanesFillTheArrays{
    "twentyMeasuredPlanesFillTheArrays",
    20,
    {{
        {37.000000, 41.000000, 1.730000, 0.050000, 132.600000, 2.000000},
        {27.000000, 356.000000, 1.180000, 0.150000, 14.300000, 5.000000},
        {10.000000, 223.000000, 1.810000, 0.240000, 160.000000, 3.500000},
        {37.000000, 237.000000, 1.830000, 0.290000, 157.000000, 1.000000},
        {33.000000, 248.000000, 1.780000, 0.260000, 150.400000, 2.500000},
        {47.000000, 233.000000, 1.930000, 0.270000, 160.000000, 1.200000},
        {81.000000, 209.000000, 1.810000, 0.290000, 5.000000, 6.300000},
        {17.000000, 23.000000, 1.590000, 0.300000, 169.800000, 5.100000},
        {84.000000, 175.000000, 2.450000, 0.090000, 30.500000, 7.800000},
        {21.000000, 340.000000, 1.280000, 0.160000, 44.600000, 1.600000},
        {54.000000, 262.000000, 1.750000, 0.200000, 141.900000, 4.500000},
        {79.000000, 103.000000, 1.830000, 0.170000, 51.700000, 2.100000},
        {35.000000, 315.000000, 1.300000, 0.080000, 104.400000, 5.100000},
        {16.000000, 274.000000, 1.640000, 0.160000, 117.800000, 1.900000},
        {13.000000, 248.000000, 1.800000, 0.160000, 138.600000, 6.100000},
        {64.000000, 341.000000, 1.630000, 0.230000, 134.900000, 4.300000},
        {76.000000, 181.000000, 2.440000, 0.150000, 24.200000, 3.500000},
        {22.000000, 54.000000, 1.840000, 0.110000, 130.000000, 2.400000},
        {49.000000, 183.000000, 2.520000, 0.160000, 19.900000, 1.800000},
        {11.000000, 324.000000, 1.600000, 0.230000, 58.700000, 6.000000},
    }},
    // tensor
    {
        0x1.51cd95f9c2222p-1, 0x1.9a7199769d106p+0, 0x1.79befe6c2cabap+0,
        0x1.83944fd2d4631p-1, 0x1.37c284d03e41ep+0, 0x1.6b06b2a25dd74p+0},
    // solutionMatrix, columns 1 to 40
    {{
        {
            0x1.5676b0137c38fp-5, -0x1.ff8b1e22778b2p-6, 0x1.e4dca2b7de68cp-6,
            0x1.907da84b65770p-5, -0x1.9c0ad34177ccep-4, -0x1.bccfe5777d13ep-7},
        {
            0x1.6cbafdf7c596ep-3, -0x1.f7070c2f38626p-4, -0x1.c6f979a1d9311p-4,
            0x1.20a64e7a91bd5p-2, 0x1.1ebae7911db7ap-2, -0x1.838991e3e0e50p-3},
        {
            0x1.b3be4718dfac0p-5, -0x1.265a7722bde2cp-8, -0x1.beace3d681814p-5,
            -0x1.0d1a9ac229a82p-6, 0x1.1d0e12ab9e825p-4, -0x1.03ea3c2ec1b3cp-5},
        {
            -0x1.6d8c9301c8108p-6, 0x1.ad762c18b5cf0p-5, 0x1.8de8fc27c325cp-6,
            -0x1.2056c487416a8p-3, -0x1.4df98220eb260p-8, -0x1.011a8c03ea254p-7},
        {
            -0x1.2c9f0adcbdb87p-5, 0x1.120da7b71b564p-4, 0x1.0fd5f75f20c79p-5,
            -0x1.3e68d119fb71ap-3, -0x1.ab6c9736ec338p-6, -0x1.d279a39e07600p-9},
        {
            -0x1.8690c99f6ea2cp-6, 0x1.b027ea88bafa2p-5, 0x1.e4690219d7465p-6,
            -0x1.2a3e9f898f5d1p-3, -0x1.89a9201268158p-9, -0x1.e02e32122fd0cp-7},
        {
            -0x1.72c093c4461a8p-4, 0x1.550025653de4ap-3, 0x1.55fe1b9027d10p-6,
            -0x1.2fc95a832794fp-2, -0x1.80a03aa54440cp-3, 0x1.02790c648ffd0p-2},
        {
            0x1.08cdc067bdca0p-3, -0x1.efd199394c391p-5, -0x1.0df8d799f4050p-3,
            0x1.31d0dc9abf04cp-3, 0x1.26ff196e34dcap-3, -0x1.b6ab20901d43dp-4},
        {
            -0x1.6f5f8686fc80ep-7, -0x1.59c3108494814p-6, 0x1.2601710afabacp-3,
            -0x1.43083cabd8cf6p-5, -0x1.51a61dacf8bacp-3, 0x1.547f78d720489p-5},
        {
            0x1.94697839bfad3p-4, -0x1.6a92c52c57ebap-4, -0x1.d22e19d5b53d0p-8,
            0x1.90c0cc6271668p-4, 0x1.a150a4574584cp-3, -0x1.1e8f35a6fb1cbp-3},
        {
            -0x1.30455c8d7020ap-5, 0x1.a6f1399fdc318p-6, 0x1.9d8d12341a44bp-4,
            -0x1.e66ab8b331a25p-4, 0x1.2d1209a534293p-7, -0x1.d4994c6cd3e62p-4},
        {
            -0x1.19f9bfe74e37cp-5, -0x1.2402efe44b2f9p-4, 0x1.05d7eac7041ddp-2,
            -0x1.0bd5ab3390c5cp-6, 0x1.ec30c2d80fcc0p-12, -0x1.0292672a9befbp-2},
        {
            -0x1.27c399121c9b3p-5, 0x1.b3ca0bc16714ap-7, 0x1.ded53199640f8p-4,
            -0x1.a5dc3935ed6c4p-4, 0x1.c89107accaa9ap-7, -0x1.17c7f8c944331p-3},
        {
            0x1.51f5a10dca79ap-6, -0x1.06258328d3a5ap-8, 0x1.1a090aea476a4p-6,
            -0x1.02499e0bea894p-4, 0x1.265bd85e51a38p-4, -0x1.ff009cef77936p-5},
        {
            0x1.55eabb71c404ap-5, -0x1.ef547bfef587fp-8, -0x1.6ef26b140e64ap-6,
            -0x1.254f765aaa04dp-5, 0x1.49f61f82fb5d0p-4, -0x1.a001d821a6cc3p-5},
        {
            0x1.d491cadac6a51p-5, -0x1.c4c6c18a279ddp-5, 0x1.e24523d300b10p-6,
            0x1.ab862840d45bap-3, 0x1.57926f62e78b0p-6, -0x1.714eb65ec0cb5p-2},
        {
            -0x1.5b605895e879ap-6, 0x1.4307b47269350p-5, 0x1.12fa8b8ee60ffp-4,
            -0x1.dea7a310aa1ffp-4, -0x1.6f969d720ac24p-3, 0x1.4382789a08016p-3},
        {
            0x1.9bc6b775ccdd4p-4, -0x1.10da4dbd3e365p-5, -0x1.c583d50ba2958p-4,
            0x1.e37ba2552640cp-4, 0x1.7015d0802ad5cp-7, -0x1.7fc278dd228d6p-5},
        {
            -0x1.254b6929dac04p-5, 0x1.7e35359fdcb52p-4, 0x1.18461bdd9f398p-7,
            -0x1.80752e9646b38p-3, -0x1.50a517b35a2fep-3, 0x1.b240fb7923c36p-3},
        {
            0x1.9417457ec997cp-4, -0x1.14c089ccebb62p-4, -0x1.644e99e0de4d2p-5,
            0x1.3cf6b09c67ce6p-4, 0x1.6b3a9ec65a3b0p-3, -0x1.f38fe2aeb32f9p-4},
        {
            -0x1.e8574373721a4p-5, 0x1.304569c0af155p-3, -0x1.2d4f0db554f08p-7,
            -0x1.a6a52e1d3320ep-4, -0x1.983ad73f5f290p-4, -0x1.ce74361fcf274p-6},
        {
            0x1.f0beb2e9f8070p-10, 0x1.02aea1cf6bfe8p-3, -0x1.6a654e79f8c18p-4,
            0x1.25cb14837adf2p-4, -0x1.66a08ce390547p-5, -0x1.db4004d95c7bcp-4},
        {
            0x1.0c717eb1973a5p-6, 0x1.3d072155fa652p-3, -0x1.3ca5b2dbf4daap-5,
            0x1.93adcc8f64b58p-4, 0x1.322f4e660e401p-6, 0x1.6d0cd5ed10d56p-3},
        {
            0x1.aec9c5a35cc00p-11, 0x1.895b1050311c8p-4, 0x1.a4079cb719948p-4,
            0x1.720cbf7884b7ap-5, 0x1.d5fe873c21f6fp-5, 0x1.f60ed68409b0ap-3},
        {
            0x1.61cda85a97939p-6, 0x1.4f2a7196de69cp-4, 0x1.db5bae9f7f9a3p-5,
            0x1.63061125fd6c0p-4, 0x1.3714270e5e1f4p-4, 0x1.85430dcbf7115p-3},
        {
            -0x1.6d00597d98280p-6, 0x1.5e96a657ce076p-4, 0x1.466170c2cd322p-3,
            -0x1.3b7e075123060p-7, 0x1.3767cb9db262ap-5, 0x1.1561c1d15cb33p-2},
        {
            -0x1.daee22d6f6114p-5, -0x1.9c2df62ba2480p-6, 0x1.9a920854f54a4p-2,
            -0x1.b20c660907d45p-4, 0x1.30e72c7588a69p-4, 0x1.e02ba0325037cp-3},
        {
            0x1.896f012331100p-10, 0x1.41b2bab8b2952p-3, -0x1.b167b8e97f98dp-4,
            0x1.1bdd668ed0408p-4, -0x1.7dce6b9e29575p-5, -0x1.30172070f4d02p-8},
        {
            0x1.061444ff89242p-6, -0x1.8d6c95c0312ebp-5, 0x1.10526976faa6cp-2,
            0x1.2e85a66e6d240p-5, 0x1.57e656c3543fdp-3, 0x1.17675b02fcfdap-3},
        {
            0x1.d77022069dbb4p-5, 0x1.06262ed674630p-3, -0x1.45bf271426a20p-3,
            0x1.98b53feea9d2ap-3, 0x1.93dce80dc5254p-6, -0x1.cdf8c66d9b004p-5},
        {
            -0x1.08396c285c910p-7, 0x1.4a6e78dbc1816p-4, 0x1.0a15fb55dc4bap-3,
            0x1.4a81b19439d7cp-6, 0x1.ad0991d87497fp-5, 0x1.f190314089accp-3},
        {
            -0x1.161982d134a25p-4, 0x1.3a5dc5640345ap-3, 0x1.4eec63fc2c1cdp-3,
            -0x1.8c549cadb40edp-4, -0x1.9db47c3ae57b2p-5, 0x1.715078ca4abc4p-2},
        {
            0x1.1ea42e449295ap-3, 0x1.d529a22147f80p-9, -0x1.bd9a04d069f93p-4,
            0x1.4e6b4812fbca6p-2, 0x1.b490a4b9067a9p-3, -0x1.20048a9a6676cp-5},
        {
            0x1.8153c3aac7777p-5, 0x1.d973bef262deep-4, -0x1.096f46df9a0edp-4,
            0x1.42f3f5492406bp-3, 0x1.fe375947363a6p-5, 0x1.c35d811c033e4p-4},
        {
            0x1.a7e65cfe42012p-6, 0x1.104cb1bba8b9ep-3, -0x1.4d87ad7aaf702p-5,
            0x1.d04271339ec16p-4, 0x1.1ed0d653aec06p-5, 0x1.36be744e820eap-3},
        {
            0x1.781281cdda968p-4, -0x1.d2d4ed55036a5p-4, 0x1.3c60013b4b9fcp-3,
            0x1.47ca65542e114p-3, 0x1.14a3720ef49d5p-2, -0x1.2047ec80239d4p-5},
        {
            -0x1.f1614c549d5f0p-9, -0x1.7a2ef38b6bdb2p-6, 0x1.24ca73974f5f2p-2,
            0x1.1a6282f26c8b0p-8, 0x1.16f7f2308f5aap-3, 0x1.8775430b0678fp-3},
        {
            -0x1.261a1e5ac55b1p-5, 0x1.8e1cacd6e1e30p-3, -0x1.36bf40d9f4566p-4,
            -0x1.29ec55a9d578ep-6, -0x1.87de2b369e041p-4, 0x1.177ccc6bb54fcp-4},
        {
            -0x1.54e884fd50814p-7, 0x1.0e227cc46c83fp-4, 0x1.528f8a203a24ap-3,
            0x1.877de882fc998p-7, 0x1.08c875b740863p-4, 0x1.ffd97f7603ccep-3},
        {
            0x1.1bce678eaa740p-5, 0x1.2bcba01155118p-3, -0x1.d6990325fe0b5p-4,
            0x1.23e9fd20f98ebp-3, 0x1.78997d3068687p-7, 0x1.b5918292c8449p-5},
    }},
    // axisLength
    {0x1.5e9bcfa703ee7p+1, 0x1.ad89575e0351bp+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.c3b15860d5044p-1, 0x1.9fca4c1bab7ddp-15, 0x1.e226ee0d2b27bp-2},
        {-0x1.3f75dd3a0910dp-2, 0x1.7f74a4b60d9f6p-1, -0x1.2b51bccae15f8p-1},
        {0x1.69218f98d3d0fp-2, 0x1.5345bd1be5bd0p-1, 0x1.52480a3d5c0bcp-1},
    }},
    // strike, dip, rake
    -0x1.efd1d91cfa862p+5, 0x1.852b906d70247p+5, 0x1.36c9a89d4f042p+5,
    // errorPlus, errorMinus
    {
        0x1.e08fee61fd5c0p-5, 0x1.bb0815d45ab60p-5, 0x1.0ea3a1f7fe9d0p+2,
        0x1.4b5da664ad2d0p+1, 0x1.9665490c8c660p+1},
    {
        -0x1.8cdc68d0db460p-3, -0x1.52c1531f1e660p-5, -0x1.cf8f5b82c5f40p+1,
        -0x1.3b84063b38980p+2, -0x1.17a2d9fb6aec0p+2},
};

// Section 1 is a circular section (ratio 1) of an ellipsoid, the other three
// cut from it: e1 = 0 and every scale follows from the other section alone;
// the trials move the circle's ratio to 0.9 and 1.1.
// Trials with the long axis turned: 16; with the pole turned: 0.
inline const DataSetGolden circleAsFirstSection{
    "circleAsFirstSection",
    4,
    {{
        {25.000000, 70.000000, 1.000000, 0.100000, 90.000000, 5.000000},
        {60.000000, 160.000000, 2.249331, 0.200000, 24.652492, 4.000000},
        {80.000000, 280.000000, 2.615337, 0.150000, 153.730837, 6.000000},
        {45.000000, 330.000000, 1.761111, 0.100000, 132.345057, 3.000000},
    }},
    // tensor
    {
        0x1.45f8b182e9820p+0, 0x1.67c6e30467311p+0, 0x1.07c34f77be024p+2,
        0x1.36979a9fd85ddp+0, 0x1.fdd15b83d2988p+0, 0x1.8510be2db6e8bp+1},
    // solutionMatrix, columns 1 to 8
    {{
        {
            0x1.241b80a45a24bp+0, 0x1.89342cabc9939p+1, -0x1.8f5301686b56ep+2,
            0x1.1a7180b74d613p+3, 0x1.389ec79aa7a28p+1, 0x1.3a449e55926ccp+2},
        {
            -0x1.3d717be646e1ep-2, -0x1.75f3487fdacecp+1, 0x1.70c237a28bf85p+2,
            -0x1.083903d8fd5fap+3, -0x1.acf7c535095fcp+1, -0x1.182d2eaca990fp+2},
        {
            -0x1.6807a4a1db400p-10, -0x1.be36f0f166e6cp-2, 0x1.cc5d46c00c645p-1,
            -0x1.a74834702bf27p+0, 0x1.057b9f5351e50p-3, -0x1.f843ab5ccb722p+0},
        {
            -0x1.cd28b504ef988p-2, -0x1.13cdac7eee6eap-4, 0x1.0fc0e987f6358p+0,
            0x1.c42a137b2cc88p-4, -0x1.471f3f67adaa1p-1, -0x1.50bcc9d7b5831p-2},
        {
            0x1.265c6babef0a3p-2, 0x1.5d3214b756fd8p+0, -0x1.8d6816c683be5p+0,
            0x1.e08c72de70eb5p-1, 0x1.0d4e5f50a73d0p-3, 0x1.ef46892047e06p+0},
        {
            0x1.9b194fcb2dad8p-4, 0x1.dd2b7414690b9p+0, -0x1.23f200175a408p+0,
            0x1.3577f3f3ec8f6p+2, 0x1.89dbcd988a4cep+0, 0x1.127655c5e76c7p+2},
        {
            -0x1.1e53607b9bd32p+0, -0x1.058e1189d2d76p+1, 0x1.c3f6e9b9bcb4ep+2,
            -0x1.7b644d725d937p+2, -0x1.361a8aec68146p+1, -0x1.947c7d4c8aee8p+0},
        {
            0x1.9fe86f9672a8ap+0, 0x1.259c97f16fdb4p-1, -0x1.bb20b7fa9bb96p+0,
            0x1.2ba239b82e88fp+1, 0x1.0a84bfb60ce80p+2, 0x1.4c99c4f944878p-3},
    }},
    // axisLength
    {0x1.676ddc95eed63p+1, 0x1.22665bd5110d0p+1, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.c175d347c8bc7p-2, 0x1.b9981f5f45491p-1, -0x1.01f3e8410e640p-2},
        {0x1.b40b824805ff2p-1, 0x1.3d6a5ea34bce8p-2, -0x1.b0c2f6752d7b5p-2},
        {0x1.254af470b830fp-2, 0x1.99a2c84a27a98p-2, 0x1.bdbeaccbb6d37p-1},
    }},
    // strike, dip, rake
    -0x1.b32ef99449a61p+5, 0x1.d78dbb10ea149p+4, 0x1.ecc2d56d73b78p+4,
    // errorPlus, errorMinus
    {
        0x1.1cdc94ae02370p-2, 0x1.a4e8f83cd5c00p-3, 0x1.7b65cbb41f6acp+3,
        0x1.3da28a6938bbep+4, 0x1.c9663ca7e0e44p+3},
    {
        -0x1.5e641ab12da1bp+5, -0x1.00eede1837c4ep+1, -0x1.d429023221650p+2,
        -0x1.b3bda97ce0e13p+4, -0x1.1ec2c246b25fbp+6},
};

// Four sections on planes of one orientation: three singular values of the fit
// are exactly 0, left out of the tensor and of the solution matrix.
// Trials with the long axis turned: 0; with the pole turned: 0.
inline const DataSetGolden planesOfOneOrientation{
    "planesOfOneOrientation",
    4,
    {{
        {35.000000, 120.000000, 2.100000, 0.100000, 30.000000, 5.000000},
        {35.000000, 120.000000, 1.900000, 0.100000, 75.000000, 5.000000},
        {35.000000, 120.000000, 2.400000, 0.200000, 120.000000, 4.000000},
        {35.000000, 120.000000, 1.700000, 0.100000, 160.000000, 6.000000},
    }},
    // tensor
    {
        0x1.982c7437f40a4p-3, 0x1.0fc618fdb7e26p-2, 0x1.b9cbe8dd65440p-9,
        0x1.ee23c83fa90b0p-3, -0x1.2a0fa8328f2c7p-5, -0x1.b56362a5f88d0p-5},
    // solutionMatrix, columns 1 to 8
    {{
        {
            0x1.3754e6dbaf2b0p-4, 0x1.3a8032d95d2dep-4, -0x1.6ec9ab997e40ep-6,
            0x1.202f2652a7e97p-3, 0x1.9fef92016d3c0p-9, -0x1.decd0571a2c76p-5},
        {
            0x1.6b74144b15b11p-4, -0x1.0cc8fe57bf614p-4, 0x1.5fd5d516eb293p-5,
            -0x1.62486f702945fp-5, -0x1.1a6a479e9e8ecp-4, 0x1.aa1847bdb3920p-9},
        {
            -0x1.95a8dd31cfcd6p-6, 0x1.063be723701a6p-4, 0x1.98ff74467022ap-6,
            -0x1.f9e0a49e2dd07p-5, -0x1.b0e9bb6c396bcp-8, 0x1.ea618e9099c10p-5},
        {
            0x1.d5cb6a5bdb564p-8, 0x1.6571914959d26p-4, -0x1.5b5553fb47ed8p-6,
            0x1.4d1e20235c1c8p-4, 0x1.8b484e27ced50p-6, -0x1.336fff8cc9213p-6},
        {
            -0x1.2a4d2767fad53p-9, 0x1.81aac10cc7f00p-8, 0x1.2cc19155a277ep-9,
            -0x1.73ff17e4548eep-8, -0x1.3e578e5209e9ep-11, 0x1.6899e8131378ap-8},
        {
            0x1.30ff22c8c85d7p-7, 0x1.229b6716892aap-4, -0x1.2a2aeaf45fb77p-6,
            0x1.2476d27313dadp-4, 0x1.3d18bab854bb4p-6, -0x1.2e6d7a9b6182ep-6},
        {
            0x1.0aadceb05a9a5p-5, 0x1.0d64bf0b7c120p-5, -0x1.3a2e689cc0211p-7,
            0x1.edb3e9f0fe01fp-5, 0x1.6447c64580068p-10, -0x1.9a20ff9997b16p-6},
        {
            0x1.9bc85bce97a1dp-7, -0x1.bb4bba49be276p-8, 0x1.295d2d50df6cap-8,
            -0x1.cc4a0bdef83d2p-10, -0x1.0dd8fc435d583p-7, -0x1.55ae0c4980811p-10},
    }},
    // axisLength
    {0x1.d0609912b594cp+4, 0x1.d52664fbe1703p+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {0x1.562b7093c0c5ap-5, 0x1.4d0c18a85871fp-4, 0x1.fddb3b6aafb81p-1},
        {-0x1.97a7bf6552b0dp-1, 0x1.35aaf79486b45p-1, -0x1.05f58b06f4555p-6},
        {0x1.3509761513127p-1, 0x1.959b48b693ac4p-1, -0x1.70a5f8352b3c3p-4},
    }},
    // strike, dip, rake
    -0x1.a590e5a633c0fp+5, 0x1.7ca7a77040946p+6, 0x1.645210c63f712p+6,
    // errorPlus, errorMinus
    {
        0x1.787c57db9d2fep+4, 0x1.00522b8532ad0p-3, 0x1.0778f67836c80p+2,
        0x1.1b58f0bbace40p+0, 0x1.694f35eed1770p+2},
    {
        -0x1.4f63950e7e480p+5, -0x1.47f104d5056d0p-3, -0x1.19de5b9f737e8p+2,
        -0x1.1c298bf0b4100p+0, -0x1.065c4f1f24c80p+2},
};

// Section 1 has the ratio -2.18 and the ratio error 2.18: the fit takes the
// ratio as 2.18; the twelve trials that move it to 0 are left out (they would
// give finite values, every other section getting the scale 0, and would widen
// the range of axis 2 and of the dip).
// Trials with the long axis turned: 0; with the pole turned: 0.
inline const DataSetGolden negativeRatioWithErrorOfItsSize{
    "negativeRatioWithErrorOfItsSize",
    4,
    {{
        {40.000000, 303.000000, -2.180000, 2.180000, 108.700000, 4.100000},
        {18.000000, 310.000000, 1.220000, 0.170000, 46.700000, 2.200000},
        {70.000000, 276.000000, 2.710000, 0.110000, 115.000000, 1.800000},
        {29.000000, 267.000000, 1.900000, 0.020000, 139.900000, 1.800000},
    }},
    // tensor
    {
        0x1.73cb6210adcfdp-1, 0x1.da6976e111717p-1, 0x1.313516a4b3769p-4,
        0x1.e643dcc4b4574p-1, -0x1.6058454e4a198p-1, -0x1.d1b358f92b3f4p-3},
    // solutionMatrix, columns 1 to 8
    {{
        {
            -0x1.ebcdecd53ce1cp-2, -0x1.53436326898e4p-4, -0x1.6437d87876222p-1,
            0x1.5bc4eef1719b6p-2, 0x1.e066b445b82c2p+0, -0x1.d1a6c5be2683ep-2},
        {
            0x1.4af3e943de120p-1, -0x1.2af7cca261184p-3, 0x1.a05b12cb22574p-5,
            0x1.808f1c20d7946p-3, -0x1.efde60381cab0p-2, -0x1.b3351c4c71826p-3},
        {
            0x1.e19c9d0f36299p-4, 0x1.7752cdcc11be8p-8, 0x1.4c535d8c76f69p-2,
            -0x1.fe3ddaab6ca84p-5, -0x1.ffd1d08e24ec0p-2, 0x1.18d8bc91d5752p-4},
        {
            0x1.3a55761e1ebb6p-2, 0x1.0581ccde15a40p-3, 0x1.5b2cd3db46b56p-2,
            -0x1.57a172879ae12p-1, -0x1.a509991fc2161p-1, 0x1.fabfb4a4d8032p-2},
        {
            0x1.fbf19326a2116p-3, 0x1.b02358313ce9ap-3, -0x1.063f081e8a30fp-3,
            0x1.34a676415a954p-1, -0x1.cb8b9c02894b6p-2, -0x1.0e1aaf8667dd7p-1},
        {
            0x1.f700a42a7d57cp-2, 0x1.415ab01dde2e6p-1, 0x1.a82ca89e4e65cp-5,
            0x1.54e12d5acfa72p-1, -0x1.4d0de84120becp+1, -0x1.34b7b0461045cp+0},
        {
            -0x1.3d473b24f28ccp-2, 0x1.aff95ae153a36p-3, 0x1.233ec2a31c88ep-2,
            -0x1.1f3ae82e1e6d6p-2, 0x1.7e87885706303p-1, 0x1.1ad3ea9908072p+0},
        {
            -0x1.2cf1f18bebbc0p-2, -0x1.c423e8e49e970p-6, -0x1.37e6e19d54242p-3,
            0x1.5762fbc3f129fp-3, 0x1.8b98f52bf4f01p+0, 0x1.029b1cafb67d4p-1},
    }},
    // axisLength
    {0x1.0618106ab5fa1p+2, 0x1.ce0f7a9f9832cp+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {0x1.c4b8d924bf01cp-2, -0x1.b933b20667651p-4, 0x1.c7eb8b6d67ebdp-1},
        {-0x1.3eadef04b9870p-1, 0x1.5b225c533014ep-1, 0x1.906d1146b5b10p-2},
        {0x1.4aada1d0e792cp-1, 0x1.744a64179ed08p-1, -0x1.dc94d3668626ap-3},
    }},
    // strike, dip, rake
    -0x1.8319f7673248dp+5, 0x1.9dd3609740c23p+6, 0x1.c6d539e9aa659p+6,
    // errorPlus, errorMinus
    {
        0x1.f122d0c4682c0p+0, 0x1.60b98b916af98p-2, 0x1.3940e1780e570p+3,
        0x1.aec148bc81df0p+2, 0x1.c73593ce73ef4p+4},
    {
        -0x1.c07781eedc618p+3, -0x1.275a0b43109d2p+0, -0x1.a7173069c7ca6p+5,
        -0x1.e3146290872ccp+4, -0x1.067d1a54ef499p+6},
};

// Data set 2 of examples/data_for.sfd: six measured sections. Four trials
// deliver the long axis pointing away from the reported one; taken as
// delivered, they made the rake's -error -63.5 degrees, turned back it is
// -17.3.
// Trials with the long axis turned: 4; with the pole turned: 0.
inline const DataSetGolden exampleMeasuredDataSet{
    "exampleMeasuredDataSet",
    6,
    {{
        {25.000000, 15.000000, 2.570000, 0.100000, 129.000000, 5.000000},
        {65.000000, 140.000000, 1.870000, 0.100000, 18.500000, 5.000000},
        {45.000000, 180.000000, 1.480000, 0.150000, 58.000000, 4.000000},
        {75.000000, 250.000000, 1.940000, 0.150000, 25.500000, 6.000000},
        {35.000000, 330.000000, 2.890000, 0.100000, 164.000000, 5.000000},
        {85.000000, 45.000000, 1.920000, 0.120000, 137.500000, 4.000000},
    }},
    // tensor
    {
        0x1.0b5bdc7b963e0p-1, 0x1.b53f44c86addep-2, 0x1.d72e84aaebafap-1,
        -0x1.26dc1cf3d63b0p-1, 0x1.e2275f480b38bp-1, -0x1.09240610c8686p-1},
    // solutionMatrix, columns 1 to 12
    {{
        {
            -0x1.e70443fa09d0cp-5, -0x1.a02fea2b4eb70p-8, 0x1.28466c3a9ce96p-3,
            0x1.a2efaace91602p-8, -0x1.9f7535afbf190p-3, -0x1.0066f00d582a0p-2},
        {
            0x1.86165902aae70p-3, -0x1.caa6b381d508ap-4, -0x1.302c4ff094d23p-4,
            -0x1.423c347103b06p-5, -0x1.29b47f664e324p-7, 0x1.dc81e752d3396p-5},
        {
            0x1.2aec830d5f7e0p-3, 0x1.7dc9fb1bcaf94p-7, -0x1.bbd8e5e243f90p-4,
            -0x1.6f16c8292c4f5p-3, -0x1.5ab4f12f51798p-4, 0x1.56246b52d9392p-3},
        {
            -0x1.4c7aad749bdc0p-4, 0x1.226f5eff5cc4fp-2, -0x1.069fe33f30a0bp-3,
            -0x1.10dd37e8e11f0p-4, -0x1.c3755db0ce8ddp-9, 0x1.6d3eedbaa8e14p-5},
        {
            -0x1.d67da6b0b5696p-4, 0x1.93c031496af0cp-3, -0x1.1af6e41591cf1p-5,
            0x1.76daa1c5ed7ddp-3, 0x1.27dc63c19cb43p-4, 0x1.e6aa921697a14p-5},
        {
            0x1.2eef8eddc3344p-5, -0x1.0585bbb18c788p-4, 0x1.76db09db6980cp-4,
            -0x1.dc122e5a08994p-5, -0x1.28d2437d2427bp-3, 0x1.2def5c0e17a89p-4},
        {
            0x1.2eff6135d821ep-3, 0x1.41f03934f1af1p-3, -0x1.7cef8d2602ff8p-5,
            -0x1.5639e84738a2ep-2, 0x1.5c7af3dbf4e7cp-3, -0x1.3526a7934f3d5p-2},
        {
            -0x1.de65835b0151fp-3, -0x1.ccdf7850a9c9ep-5, 0x1.11e396933a68bp-1,
            0x1.5d7c61a1738b4p-2, 0x1.6bd707be9a850p-4, 0x1.4fe36965a5c92p-4},
        {
            0x1.0314ab1007202p-1, -0x1.d8db36611d8dap-3, -0x1.73e7d44623c15p-3,
            -0x1.3630a7e43dbecp-5, 0x1.30fd6360f48a4p-1, 0x1.1966e2a528637p-1},
        {
            -0x1.4c5a71858057dp-4, 0x1.c60ba1949fda9p-5, 0x1.537ee160876e6p-2,
            -0x1.11bcb102ea8bcp-5, 0x1.cb6c39ef3527ep-4, -0x1.43719e421f4f6p-2},
        {
            0x1.e0756cb01c159p-4, 0x1.45895fe9c107ap-4, 0x1.a147ba9a55b74p-4,
            -0x1.d0dd2596d54a8p-3, 0x1.bf3e0830608f1p-3, -0x1.180b0fdc72d31p-2},
        {
            -0x1.ac3069e0e14a8p-5, 0x1.c9ebe8d09b3dfp-4, 0x1.282d0af2efda5p-2,
            -0x1.0bf60cff31776p-3, 0x1.08aa300a032dap-3, -0x1.a49fdf97867e6p-2},
    }},
    // axisLength
    {0x1.87c6f29f121efp+1, 0x1.01946acfee0a6p+1, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.9471adbc9197ap-1, -0x1.11138a2ac953dp-1, 0x1.35d3edfbaf397p-2},
        {-0x1.2baff25d2b5cbp-2, 0x1.85e601c235e01p-1, 0x1.281760b107c00p-1},
        {0x1.13e41d9d8ee38p-1, -0x1.791b81d104bd7p-2, 0x1.83e96f4544a26p-1},
    }},
    // strike, dip, rake
    0x1.12ccf88f1119fp+5, 0x1.45f2741ff6a30p+5, 0x1.30c360a71ec4ep+7,
    // errorPlus, errorMinus
    {
        0x1.730d1412dfc60p-4, 0x1.0c12a7a8bafb8p-3, 0x1.1735a36775fdep+3,
        0x1.08a97ab6703b8p+2, 0x1.97be5d0532910p+3},
    {
        -0x1.c41a1cbedb568p-2, -0x1.c2e9456b112e0p-4, -0x1.2a81938d6d09cp+3,
        -0x1.02b0b88aab4a0p+2, -0x1.14cea97175650p+4},
};

// Four noisy measured sections whose reported pole points downwards: seven
// trials deliver the pole pointing up and the long axis as reported; turned
// back, their dip is 180 - d and their rake 180 - r of what the vectors as
// delivered give.
// Trials with the long axis turned: 0; with the pole turned: 7.
inline const DataSetGolden trialsTurnThePoleAlone{
    "trialsTurnThePoleAlone",
    4,
    {{
        {40.000000, 303.000000, 2.240000, 0.100000, 108.600000, 8.800000},
        {18.000000, 310.000000, 1.200000, 0.080000, 46.300000, 2.900000},
        {70.000000, 276.000000, 2.810000, 0.090000, 116.900000, 4.100000},
        {29.000000, 267.000000, 1.860000, 0.160000, 137.100000, 2.800000},
    }},
    // tensor
    {
        0x1.8985ab0dd99fcp-1, 0x1.f493b4d0c17afp-1, 0x1.01342511ca0d0p-3,
        0x1.94ed4e004171dp-1, -0x1.968cee76804bep-1, -0x1.2b362e6052064p-5},
    // solutionMatrix, columns 1 to 8
    {{
        {
            -0x1.f73e04307e3a7p-2, -0x1.7968949d796d8p-4, -0x1.6133e642bac22p-1,
            0x1.6d66293ed073ep-2, 0x1.e7489ec3c6b67p+0, -0x1.bcaefb8573bd7p-2},
        {
            0x1.3f5901d0984e6p-1, -0x1.405f683f3c571p-3, 0x1.85aba48690610p-6,
            0x1.e5a92fd8f00ccp-3, -0x1.9437bfc68f63dp-2, -0x1.e446ebc9ef697p-3},
        {
            0x1.036de378dce9fp-3, 0x1.f5f439fd85f48p-8, 0x1.547a2533d0c84p-2,
            -0x1.10140eed3c6d4p-4, -0x1.10324eabdc862p-1, 0x1.078b5e3ebcc48p-4},
        {
            0x1.6ea72d794ecc0p-2, 0x1.1f446b9ba32cep-3, 0x1.8a7f7029a4113p-2,
            -0x1.7642e46ff7f33p-1, -0x1.ec757e847598cp-1, 0x1.0d9ecd6226952p-1},
        {
            0x1.b8f8da6341fa8p-3, 0x1.7f622ba118978p-3, -0x1.75ff563894774p-3,
            0x1.300e64f1a9ec6p-1, -0x1.f37d619620246p-3, -0x1.ec819fe923f60p-2},
        {
            0x1.f9696d2836e6ap-2, 0x1.6059ac8af419ap-1, -0x1.7de9e3add1280p-7,
            0x1.fd8faa080daaap-2, -0x1.4eb5cea4c4b8dp+1, -0x1.1695c481f81e8p+0},
        {
            -0x1.34048f060a72fp-2, 0x1.9dcacbaae0d98p-3, 0x1.836e2320ba8b7p-2,
            -0x1.6043d1a68c2bdp-2, 0x1.6d0d5b9e4779ap-1, 0x1.3366ca7bec90fp+0},
        {
            -0x1.06a813de89d52p-2, 0x1.daceeda5c5500p-11, -0x1.c34665fa146e7p-4,
            0x1.f9840a5748273p-3, 0x1.56275c37efc58p+0, 0x1.a588c14bb701ep-2},
    }},
    // axisLength
    {0x1.f119ead95bb48p+1, 0x1.78c2afcc1a5d3p+0, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {0x1.e64b74771a6f9p-2, -0x1.4a3c3f9801853p-3, 0x1.baf3fa46c57ffp-1},
        {-0x1.2d6bcb0d86005p-1, 0x1.58529575b12abp-1, 0x1.cb4412294e8ebp-2},
        {0x1.4eea7bdfb3ad5p-1, 0x1.71d303565ff21p-1, -0x1.cba852a31227fp-3},
    }},
    // strike, dip, rake
    -0x1.7eaf9cf692320p+5, 0x1.9be15beae5505p+6, 0x1.d59c83a142f98p+6,
    // errorPlus, errorMinus
    {
        0x1.85efd7ed1a9b4p+0, 0x1.d84c4c8695730p-3, 0x1.93055c8c11d58p+3,
        0x1.9aaaf9de9e1c0p+3, 0x1.77496a81bdafap+5},
    {
        -0x1.179ad456e8d07p+3, -0x1.2eaf149c65e61p+0, -0x1.301af4f1229b2p+5,
        -0x1.659f7151f08e4p+4, -0x1.0d8afb8116868p+5},
};

// Four measured sections that no ellipsoid fits: the fitted form has a
// negative eigenvalue (a hyperboloid), reported through its absolute value.
// Trials with the long axis turned: 3; with the pole turned: 0.
inline const DataSetGolden inconsistentSetGivesHyperboloid{
    "inconsistentSetGivesHyperboloid",
    4,
    {{
        {25.000000, 70.000000, 1.200000, 0.100000, 90.000000, 5.000000},
        {60.000000, 160.000000, 2.200000, 0.200000, 35.500000, 4.000000},
        {80.000000, 280.000000, 1.750000, 0.150000, 110.000000, 6.000000},
        {45.000000, 330.000000, 1.950000, 0.100000, 150.200000, 3.000000},
    }},
    // tensor
    {
        0x1.5660e26f0edc3p+1, 0x1.b27076424694fp-1, 0x1.664dec9cfb66cp-3,
        0x1.0f77e4804003ep-2, 0x1.ab8fb0edda78dp+1, 0x1.3fc698ccde8dfp-1},
    // solutionMatrix, columns 1 to 8
    {{
        {
            0x1.90fbc32872c7ap-1, -0x1.f4ecf7e26d728p-4, -0x1.84887432fe6abp-3,
            0x1.3dceafa4e1c1dp-2, 0x1.88e68abcb466ap-1, -0x1.2a3811796f422p-2},
        {
            -0x1.8e108d39162e0p-4, -0x1.da9254614dac6p-5, 0x1.92db87aefc833p-2,
            -0x1.ccd7086828dd2p-2, -0x1.2e9dc6bf84f63p+0, 0x1.576a0d3d22635p-1},
        {
            -0x1.824ae6cf85b74p-3, 0x1.53a0ecd8e7660p-10, 0x1.9f1a18d2aa748p-2,
            -0x1.c562e17e78064p-5, -0x1.e6047d57ac971p-4, -0x1.ba3e13a7d4d30p-4},
        {
            -0x1.dbe510681b9fep-3, 0x1.54e888c7306bfp-2, -0x1.46f9af03ef7a6p-2,
            0x1.551832df6194cp-1, -0x1.2883e084dbcb8p-2, -0x1.b96a5b4197c7ep-1},
        {
            0x1.57ee7e6fa4b79p-3, 0x1.41d40803a4c45p-1, -0x1.817aed295fcdcp-2,
            -0x1.1ff185d1c6fadp+0, -0x1.0daefe40b1a38p-4, -0x1.2f644afe627c1p-1},
        {
            0x1.eab0df4c0547ep-2, -0x1.31aa6a982cdc1p-4, 0x1.0ab8c8149b9ecp-2,
            0x1.b2015d531a291p-2, 0x1.f562decd0e696p-1, 0x1.afd5dd2c53f40p-1},
        {
            -0x1.666d7b29ef219p-3, 0x1.4f065e4227272p-2, 0x1.2bc35cdf3661cp-1,
            0x1.419752a2b9d60p-1, 0x1.826d89835e600p-7, 0x1.8e9d517cdf124p+0},
        {
            0x1.f00e92c8b1ddap+0, -0x1.7e23109c391f8p-3, -0x1.2b2aaadfb1948p-1,
            -0x1.10db6f39bde6dp-3, 0x1.9e77e44f074ccp+1, -0x1.2f818324a96ebp-1},
    }},
    // axisLength
    {0x1.2126f8a26d075p+1, 0x1.0442cf6d4c1dfp+1, 0x1.0000000000000p+0},
    // directionCosine, rows = axes 1 to 3
    {{
        {-0x1.bdaee8acf3ae1p-2, -0x1.242e0ace65e7fp-3, 0x1.c7232c2b258abp-1},
        {-0x1.3272d212d7464p-3, 0x1.f85e6bb5485e9p-1, 0x1.5b7c67d1f35a6p-4},
        {0x1.c68cf0445976cp-1, 0x1.8997033b163cap-4, 0x1.cce67f3bbf4c9p-2},
    }},
    // strike, dip, rake
    -0x1.8b5ad37e3ed59p+2, 0x1.fa000e3568112p+5, 0x1.7dce4fdc14570p+6,
    // errorPlus, errorMinus
    {
        0x1.f9ab0c90cc940p-3, 0x1.36184542ec4b0p-2, 0x1.863446d375412p+1,
        0x1.cbc7485f88420p+0, 0x1.66cda690182a8p+6},
    {
        -0x1.17f63c5e5e1b8p-1, -0x1.d182f10df46f0p-3, -0x1.28f4370a3dd07p+1,
        -0x1.7c4afc4cc5640p+0, -0x1.4f93af1dbbb5cp+6},
};

inline const std::array<const DataSetGolden*, 11> dataSets{
    &consistentFourPlanesWithoutErrors,
    &squareSystemOfThreePlanes,
    &fourMeasuredPlanes,
    &sevenMeasuredPlanes,
    &twentyMeasuredPlanesFillTheArrays,
    &circleAsFirstSection,
    &planesOfOneOrientation,
    &negativeRatioWithErrorOfItsSize,
    &exampleMeasuredDataSet,
    &trialsTurnThePoleAlone,
    &inconsistentSetGivesHyperboloid,
};

// The 6 x 6 design matrix of squareSystemOfThreePlanes.
inline const SvdGolden squareDesignMatrix{
    "squareDesignMatrix", 6, 6,
    // A, by columns
    {{
        {
            0x1.27d9f3557845dp+1, 0x1.13fe875a3c3fcp-3, 0x1.4e73bfea9f5c7p-2,
            0x1.29f0b8c0f511bp-2, 0x1.05c5fb5a6b453p-1, 0x1.9061b1fac6d33p-5},
        {
            0x1.cf423f8bb569cp-1, 0x1.288e3aa9f69f5p+0, 0x1.98b1e79cbe057p+1,
            0x1.3881fec6ba1f3p-1, 0x1.c855c87cd22dfp-4, 0x1.17fbc45331181p-3},
        {
            0x1.eb2edcb436721p-5, 0x1.281308f8e0ccfp+0, 0x1.6f68f62127871p-1,
            0x1.942d26c65ac05p-4, 0x1.5642474a0547bp-2, 0x1.b9f37bf463baep-1},
        {
            -0x1.7235dd317ee6bp+0, 0x1.9497bcceb000ep-2, -0x1.056d7ebafa2cdp+0,
            0x1.af87718a586eap-2, 0x1.e8c979cd6b073p-3, -0x1.4ed05097a1285p-4},
        {
            0x1.7d3474a37c8f6p-2, 0x1.9443aa886d005p-2, -0x1.efbe77e89a234p-2,
            -0x1.5b04380bb82a1p-3, -0x1.a74e8153eb411p-2, 0x1.a4a73727585cdp-3},
        {
            -0x1.dd0441c550278p-3, 0x1.28509b6a6e3dap+0, 0x1.8380c798a2366p+0,
            -0x1.f69c16c75e7e7p-3, -0x1.8b33c0abb2585p-3, -0x1.5fc3fb27df17ap-2},
    }},
    // U, by columns
    {{
        {
            0x1.973a6d28b2347p-2, 0x1.684975430400cp-2, 0x1.adc8409c2e6d7p-1,
            0x1.761d7147dc2f1p-4, 0x1.7ab5e0836af77p-5, 0x1.bd0c6dd0bf97bp-5},
        {
            -0x1.c63acb431d7f4p-1, 0x1.715870bf343adp-2, 0x1.18b4639577023p-2,
            0x1.905277d5f1f66p-8, -0x1.61b3ab7d6c7b7p-4, -0x1.cdd47d965a5b9p-7},
        {
            0x1.e2a563a1768a7p-4, 0x1.5c66288858f2dp-1, -0x1.a00898bde296fp-2,
            0x1.476a749c42f45p-3, 0x1.1492ca414e3e6p-2, 0x1.04d263e4184a8p-1},
        {
            -0x1.4a4b1c457c700p-3, -0x1.62019ff7aa215p-2, 0x1.c143ac26196e7p-4,
            0x1.61e8f72ea3a2ep-1, 0x1.341681e0af91ep-1, 0x1.9e8ef78ad412ep-5},
        {
            0x1.baeb92c299b5ep-4, 0x1.9e10e7432cc2ep-2, -0x1.91defb7126830p-3,
            0x1.cd41a8300df7ep-3, 0x1.c20ee175a08ecp-4, -0x1.b37ff0e0c140fp-1},
        {
            -0x1.cef79dbce5684p-5, -0x1.d84ec067724ddp-8, 0x1.16bcb221fccd2p-4,
            -0x1.52ab9aab0b639p-1, 0x1.7963adc310313p-1, -0x1.b3290f84849d3p-4},
    }},
    // V, by columns
    {{
        {
            0x1.2e6378cc1b56cp-2, 0x1.9aedcef9153f3p-1, 0x1.022d33c945fe2p-2,
            -0x1.23c630a93a752p-2, -0x1.0b2778c8198f6p-5, 0x1.66dd8355bbb37p-2},
        {
            -0x1.7fc3d4dd414d8p-1, 0x1.7ad11b7964e91p-3, 0x1.9865a4519a6dcp-3,
            0x1.bb009b450f8edp-2, -0x1.c5718b4afe7acp-4, 0x1.9fb106aef1f1dp-2},
        {
            0x1.441f2e358b268p-2, -0x1.2d7c24f3a219cp-3, 0x1.8158cb43f0365p-1,
            0x1.bbba29fb941b5p-2, 0x1.5d497eb9a5266p-2, -0x1.6448ec9d85963p-4},
        {
            0x1.148199133e603p-3, 0x1.44660c00e0c5bp-2, -0x1.33e3e700024adp-6,
            0x1.c1ab092da1ec7p-2, -0x1.4782ca56d2610p-1, -0x1.0e76b1c9a6cebp-1},
        {
            0x1.cc6fc98401a87p-2, -0x1.34998aba14bfap-5, -0x1.eb43a235eba0fp-2,
            0x1.1b5a5b9844986p-1, 0x1.a4aabf6c5557ap-5, 0x1.03b92f1d10e84p-1},
        {
            0x1.6502bfc0f1e7bp-3, -0x1.c7db063297940p-2, 0x1.43553fcc0a481p-2,
            -0x1.b152509f6f905p-3, -0x1.5ab1f4f8a8894p-1, 0x1.a44679d1805afp-2},
    }},
    // S
    {
        0x1.185d8586d65cbp+2, 0x1.4defe9c6f30b6p+1, 0x1.648fb160ca7e3p+0,
        0x1.e45427ee1d101p-1, 0x1.6ceaba5317ffbp-1, 0x1.9a3afa20744f4p-2},
};

// The 14 x 6 design matrix of sevenMeasuredPlanes.
inline const SvdGolden overdeterminedDesignMatrix{
    "overdeterminedDesignMatrix", 6, 14,
    // A, by columns
    {{
        {
            0x1.75af2ec6206cep-5, 0x1.65b56a4132d54p-2, 0x1.2c209d5641e6cp-10,
            0x1.5eb589607a51ep+0, 0x1.471b83c528e22p-1, 0x1.c65dddb3c603cp-2,
            0x1.c3db768698c68p-1, 0x1.defcd98f72dc5p-1, 0x1.179e44bfa4e35p-1,
            0x1.7004c81001161p-4, 0x1.d928d02e1cc9cp-2, 0x1.5ef064141623ep-2,
            0x1.39770b187032ep+0, 0x1.32be88a055174p-1},
        {
            0x1.89eb497d8ad22p+1, 0x1.11cca24f611f7p+1, 0x1.abb0ca934953fp+1,
            0x1.f9afbf7551406p+0, 0x1.6f64a080bd96dp-1, 0x1.78aa7bdec48cfp+1,
            0x1.12e38e2d4b0e0p+0, 0x1.7504db6e4e960p-6, 0x1.54935a2facc21p-7,
            0x1.120e31866d51bp-4, 0x1.85cdf7045be51p-8, 0x1.0f5e7df844c29p-1,
            0x1.ed1aca0a8f23bp-2, 0x1.728c0b9e7ce61p-3},
        {
            0x1.4bbd957d66d72p-4, 0x1.ef56b3a132756p-1, 0x1.c20af60ed94eap-3,
            0x1.0bbbfabc0b03fp+2, 0x1.e28062dcd7556p+1, 0x1.c8d17eaae730ep-2,
            0x1.5fb111197d7d8p+1, 0x1.55aff951aaf0bp-5, 0x1.5e5f6e9fdd09ap-4,
            0x1.0fbcb52837bafp+0, 0x1.ce6c390ae447dp-4, 0x1.3f931ed929881p-2,
            0x1.d7a722cfaa0b7p-2, 0x1.e90266e6fce73p-6},
        {
            -0x1.7fab173e3e212p-2, -0x1.ba958fa0d1c86p-1, 0x1.faadc0f3ff38ep-5,
            0x1.a520cb27366c7p+0, -0x1.5aaa63446011ap-1, 0x1.2486fdafeb262p+0,
            -0x1.f26b289a66407p-1, 0x1.2ae40fb693569p-3, 0x1.34986eee7652fp-4,
            0x1.3d94aae709ff1p-4, -0x1.ad76e4f4774ffp-5, -0x1.b46d2a0dafdfep-2,
            -0x1.8927bec19681cp-1, 0x1.5123c4366d95ap-2},
        {
            0x1.f1ed9e0062e09p-5, 0x1.29a583f5402a0p-1, 0x1.03e0096f90bf7p-6,
            0x1.326d0ad95c0cfp+1, 0x1.8d472e8d875b8p+0, 0x1.c797421b3412ep-2,
            0x1.8ea40780c95c3p+0, 0x1.948ddcadd8f55p-3, -0x1.baa70a757874fp-3,
            -0x1.3c3c10dcd2108p-2, -0x1.d3c2a1d0c007dp-3, -0x1.4ee3cf10ab1dfp-2,
            0x1.8082238366a53p-1, -0x1.11dcae40b9d75p-3},
        {
            -0x1.ff3b529a3fba3p-2, -0x1.7045558a2f254p+0, 0x1.b6b970bada1aep-1,
            0x1.6ff40ab5aab82p+1, -0x1.a5081f0d6c239p+0, 0x1.2550c1cd4d995p+0,
            -0x1.b7b7e86cf225ep+0, 0x1.f8e34bad36058p-6, -0x1.e886713bf2412p-6,
            -0x1.10e4d200f3784p-2, 0x1.a8905a9b9c6f5p-6, 0x1.a077bf564f140p-2,
            -0x1.e2426e7a0f940p-2, -0x1.2cffc8c4705f1p-4},
    }},
    // U, by columns
    {{
        {
            0x1.b48579efc7043p-3, 0x1.f0b2d106e0962p-3, 0x1.01706cd4cce5ep-2,
            0x1.4887eb0301f7cp-1, 0x1.b07062fe30170p-2, 0x1.1f29ac72096f7p-2,
            0x1.7912e52dcbbd4p-2, 0x1.4264877eb72a8p-5, 0x1.afaeac102c9cfp-7,
            0x1.4095b828153e8p-4, 0x1.8cba299d20662p-7, 0x1.d5b75a9489f46p-5,
            0x1.053f3d88b56dcp-3, 0x1.aaf46570ebddfp-6},
        {
            -0x1.b0361098246fdp-3, 0x1.e4807748ecc4fp-4, -0x1.b173018d9c3e3p-2,
            -0x1.ec948e5533331p-3, 0x1.0b94dc47ca289p-1, -0x1.d0adbc7b0c104p-2,
            0x1.c31ec123913c8p-2, 0x1.aa29807963ae0p-8, 0x1.428af1cbbfc1ep-8,
            0x1.81be43c965bf3p-4, 0x1.f2646b1489496p-8, -0x1.c71b7a6c02b3bp-5,
            0x1.17870ff3b2a00p-3, -0x1.91bafe75e6dd4p-6},
        {
            -0x1.ff912ad282481p-2, -0x1.c19ff9b679497p-2, -0x1.4e5eaa1b318f7p-2,
            0x1.42a81022d8fe4p-1, -0x1.09521c914258ap-6, -0x1.be78b06f89d52p-4,
            -0x1.51ba3fe6a3c42p-3, 0x1.495d4bee0b67cp-5, 0x1.2145f0742f9d5p-7,
            0x1.e0bbc443124b2p-6, 0x1.7db487b74df34p-8, -0x1.4d8364cb801b8p-5,
            -0x1.9f431954f0905p-4, 0x1.2c0ba1f4240cap-10},
        {
            -0x1.dc8e7b70a0235p-5, 0x1.f00b70a7308d6p-7, -0x1.e0b18452fe4f9p-4,
            0x1.72f7df5f7446bp-8, -0x1.0c935a1ea8c0cp-2, 0x1.50b6dac6ced30p-5,
            0x1.11e1bfb36ad5ap-4, 0x1.fa853197838f9p-2, 0x1.067033a30c5b3p-2,
            -0x1.723999b035628p-3, 0x1.bbe8a1f9f3d36p-3, 0x1.10a6dc6cb9cfbp-3,
            0x1.4d8c33b09dfeap-1, 0x1.1956afa91ee65p-2},
        {
            -0x1.063f0fc26c149p-10, -0x1.509b15120af54p-4, 0x1.46a8e6edc0964p-4,
            -0x1.bba946e53f1acp-4, 0x1.3f8327f13faa1p-3, -0x1.593c749422720p-9,
            -0x1.4722a4b266cbdp-3, 0x1.4163a53ec5ac6p-4, 0x1.5542bcd2031afp-2,
            0x1.48579d26a36a6p-1, 0x1.4812a8e2c94dbp-2, 0x1.9b7f21454e868p-2,
            -0x1.cdf7bb1f6226fp-3, 0x1.24df7874ef02ap-2},
        {
            -0x1.4ec2ed1a263b8p-6, -0x1.85e9cc9154c27p-5, 0x1.4e85872cc8bc2p-2,
            0x1.fac1031b20dd6p-4, -0x1.8194ebd0a4bc0p-4, -0x1.fdc87aa3ae1e6p-2,
            -0x1.8109a2a49c0ebp-6, -0x1.bb24cfde2f2b0p-3, -0x1.ab7928fdc71cbp-4,
            -0x1.20582dc048dc7p-4, 0x1.7c8734c0b6f5fp-5, 0x1.2fa174e7e88e7p-1,
            0x1.077860b8dcdaep-2, -0x1.78b2a208f75f8p-2},
    }},
    // V, by columns
    {{
        {
            0x1.d2d2332fd262cp-3, 0x1.272254b760d98p-1, 0x1.61d11880a6191p-1,
            0x1.5676660212324p-5, 0x1.74a95188f244cp-2, 0x1.03fd6c45cd8bfp-4},
        {
            0x1.2671ef89d8a6ep-4, -0x1.0adc1309e09d1p-1, 0x1.9e393697ec493p-2,
            -0x1.6499d6b99e039p-2, 0x1.506d903654618p-3, -0x1.485a13c20c169p-1},
        {
            0x1.5bdc4a1009717p-4, -0x1.40e656d1c6a3ep-1, 0x1.4e89d20010054p-2,
            0x1.7fddd6bde818ap-2, 0x1.6b0b84243cdf4p-3, 0x1.2235abe068c60p-1},
        {
            0x1.dc06f0b1e044ap-1, -0x1.9571e3239d79ap-5, -0x1.4699bb7c62dbfp-2,
            -0x1.0f796dc4960a3p-3, 0x1.c006aa2473825p-4, 0x1.6262167be852fp-5},
        {
            0x1.fcf129b4dbb87p-3, 0x1.7310782594c9ep-7, 0x1.7da6a3d808706p-2,
            0x1.9a473070734dbp-4, -0x1.c69c260318609p-1, -0x1.cc30d475ff394p-6},
        {
            -0x1.8f05f87defb97p-4, -0x1.a559a98cd64f1p-6, 0x1.b654cf1d6502cp-4,
            -0x1.af119195374ffp-1, -0x1.8039aafef5136p-4, 0x1.057219672cbe7p-1},
    }},
    // S
    {
        0x1.10818f1a3c10dp+3, 0x1.4fcfba47fb258p+2, 0x1.28148430ec618p+2,
        0x1.bc8b4ac6c9167p+0, 0x1.1ab17c77bea40p+0, 0x1.f7d4ba7142e46p-1},
};

// The 8 x 6 design matrix of planesOfOneOrientation: three columns end below
// the threshold, get the singular value 0 and are left unnormalised.
inline const SvdGolden rankThreeDesignMatrix{
    "rankThreeDesignMatrix", 6, 8,
    // A, by columns
    {{
        {
            0x1.5e41fffec66d7p+1, 0x1.5b549d21d8e61p+2, 0x1.71bfda5f9a79fp+0,
            0x1.33593c3d279e7p-3, 0x1.0fe513a1ce5a7p-3, 0x1.9fbddacca0174p-3,
            0x1.2c05a96b2e8a8p+0, 0x1.69555a0549fb0p-1},
        {
            0x1.4f971b0b6b0f0p+0, 0x1.ec741ee858ae2p-3, 0x1.b0082729b3a89p+2,
            0x1.528d5a7cd11d7p+1, 0x1.3db1b4a5aa9d9p-1, 0x1.0194bc590b9dap+1,
            0x1.1f7550f6746fcp-1, 0x1.032eb1409d0ecp-7},
        {
            0x1.736a9e1990fc9p-2, 0x1.414c40b5fcca7p+1, 0x1.579908541551ep+1,
            0x1.ca381954abbc6p-4, 0x1.f95419c7872f7p-3, 0x1.98f6e30281032p-5,
            0x1.3e256622c006dp-3, 0x1.2b3716359a80dp-2},
        {
            0x1.e4db5e1d90bebp+0, -0x1.24710beda9d57p+0, -0x1.8fade55abb0a2p+1,
            0x1.4292c2db276b6p-1, -0x1.25e75aa37f854p-2, 0x1.473de134c9502p-1,
            0x1.9f50fcaab7ce7p-1, -0x1.320661a5a756fp-4},
        {
            -0x1.fe14d73b9dfbep-1, -0x1.d86ee4d78daafp+1, -0x1.f812d5a15c09ap+0,
            0x1.095c6f52f8655p-3, -0x1.72ab81dbbca4bp-3, 0x1.9c56ce6887cf0p-4,
            -0x1.b4ec4b1b33624p-2, -0x1.d1022b6448fb3p-2},
        {
            -0x1.610c998671648p-1, 0x1.8dc62fcee0310p-1, 0x1.1070304073e40p+2,
            0x1.1681830ddbc62p-1, 0x1.90aca10a003b8p-2, 0x1.449040e1ae826p-2,
            -0x1.2e69c54da1e54p-2, 0x1.89d4a833abb4dp-5},
    }},
    // U, by columns
    {{
        {
            0x1.498d36de13d3ep-3, 0x1.eacf9282a4649p-2, 0x1.a8968c6104d99p-1,
            0x1.56d4501aea2e3p-3, 0x1.38386b7ea865cp-4, 0x1.f5fd4b155b8a5p-4,
            0x1.1a49243d3c920p-4, 0x1.c63e39bd2cf7ap-5},
        {
            -0x1.5c16f53c7433cp-2, -0x1.8632662938e63p-1, 0x1.d93600b4a45dap-2,
            0x1.93bbb0d1db6f6p-3, 0x1.5bf9a5683ea27p-5, 0x1.0fcfab5da850ap-3,
            -0x1.2a2a39c41bde1p-3, -0x1.a5f7d31a9e2b9p-4},
        {
            0x1.5c488e880de9fp-1, -0x1.0de3144bfb045p-2, -0x1.356e5cb51c803p-3,
            0x1.d1a866cf9a3d0p-2, -0x1.c7145f45de50fp-7, 0x1.90597e4cce5a4p-2,
            0x1.2a54b6bcb3285p-2, -0x1.08ea9bcede41bp-6},
        {
            0x1.d0c10ea3a3800p-45, -0x1.67d1a3214c000p-46, -0x1.9c9c015338000p-47,
            0x1.36a9b9ee04c00p-45, -0x1.2bf0d85fd6000p-50, 0x1.0a9264d8c4000p-45,
            0x1.8c0e74ad9c800p-46, -0x1.654ce63c30000p-50},
        {
            -0x1.0161de4480c00p-47, 0x1.8be7008fbe000p-49, 0x1.dfa064b844000p-50,
            -0x1.63c77f1859200p-48, 0x1.32ff4953a5000p-53, -0x1.35ac6153c3a00p-48,
            -0x1.c4d1798c5ac00p-49, 0x1.0360fca79c000p-52},
        {
            0x1.cfba2e4800000p-46, 0x1.e3fcac5300000p-45, -0x1.5137ec9700000p-44,
            -0x1.bc39167400000p-46, -0x1.efc0e0ea00000p-48, -0x1.347d07a000000p-46,
            0x1.94f776c000000p-47, 0x1.130a353ac0000p-47},
    }},
    // V, by columns
    {{
        {
            0x1.aaf3163e15d99p-2, 0x1.43a4de4dd2f4fp-1, 0x1.57c0021fcb27ep-2,
            -0x1.f9f1fba62a668p-3, -0x1.5b77c2d7c9a20p-2, 0x1.7c051b2858791p-2},
        {
            -0x1.68baf3c2af6dap-1, 0x1.fbb6060c6c74cp-2, -0x1.fdfb68f84fb73p-4,
            -0x1.63f0e1acc702cp-3, 0x1.772f0ace2e5b1p-2, 0x1.1dac21f731b94p-2},
        {
            0x1.75624881decb7p-3, 0x1.08b617b85c5d1p-1, -0x1.8290ed1c85bfbp-3,
            0x1.80dc027c4d69bp-1, 0x1.388b38d24ad15p-3, -0x1.196719b959aefp-2},
        {
            0x1.baf718b163f43p-2, 0x1.c1e2c64b63d89p-5, -0x1.9394e71222e7ap-1,
            -0x1.612633df5f034p-2, 0x1.e20ca893610bdp-3, 0x1.e7dc2d1dc4ac4p-4},
        {
            0x1.5225462788c39p-2, -0x1.4f16e842f244dp-4, 0x1.cfc7d1c8674c0p-2,
            -0x1.910b28f5c3e87p-5, 0x1.a36ecce4c4f50p-1, 0x1.33a1279c46a50p-4},
        {
            0x1.33da2f1f56148p-6, -0x1.1d3a6eb19babap-2, -0x1.93d9dc7f13c62p-4,
            0x1.e2ebd1860371ap-2, -0x1.d7e728a62bdbcp-6, 0x1.a9059a54a8ecdp-1},
    }},
    // S
    {
        0x1.532da59c68b6cp+3, 0x1.a0064fdbbb54fp+2, 0x1.e375d7b1fdd39p+1,
        0x0.0p+0, 0x0.0p+0, 0x0.0p+0},
};

// The quadric matrix of inconsistentSetGivesHyperboloid: for the negative
// eigenvalue U and V have opposite signs.
inline const SvdGolden indefiniteQuadricMatrix{
    "indefiniteQuadricMatrix", 3, 3,
    // A, by columns
    {{
        {0x1.5660e26f0edc3p+1, 0x1.0f77e4804003ep-3, 0x1.ab8fb0edda78dp+0},
        {0x1.0f77e4804003ep-3, 0x1.b27076424694fp-1, 0x1.3fc698ccde8dfp-2},
        {0x1.ab8fb0edda78dp+0, 0x1.3fc698ccde8dfp-2, 0x1.664dec9cfb66cp-3},
    }},
    // U, by columns
    {{
        {0x1.c68cf0445976cp-1, 0x1.8997033b163cap-4, 0x1.cce67f3bbf4ccp-2},
        {-0x1.3272d212d746bp-3, 0x1.f85e6bb5485e7p-1, 0x1.5b7c67d1f35c7p-4},
        {0x1.bdaee8acf3ae3p-2, 0x1.242e0ace65e92p-3, -0x1.c7232c2b258aap-1},
    }},
    // V, by columns
    {{
        {0x1.c68cf0445976cp-1, 0x1.8997033b163cap-4, 0x1.cce67f3bbf4c9p-2},
        {-0x1.3272d212d7464p-3, 0x1.f85e6bb5485e9p-1, 0x1.5b7c67d1f35a6p-4},
        {-0x1.bdaee8acf3ae1p-2, -0x1.242e0ace65e7fp-3, 0x1.c7232c2b258abp-1},
    }},
    // S
    {0x1.c499308b4543dp+1, 0x1.b5e65eb1a5bdap-1, 0x1.62c3a5b8f9eddp-1},
};

// The quadric of an ellipsoid symmetric about a vertical plane at 45 degrees:
// columns 1 and 2 have squared lengths that are equal to the last bit (q = r),
// so the pair is rotated by 45 degrees, not exchanged.
inline const SvdGolden equalColumnsAreRotatedNotExchanged{
    "equalColumnsAreRotatedNotExchanged", 3, 3,
    // A, by columns
    {{
        {0x1.3333333333333p-2, 0x1.999999999999ap-4, 0x1.999999999999ap-3},
        {0x1.999999999999ap-4, 0x1.3333333333333p-2, 0x1.999999999999ap-3},
        {0x1.999999999999ap-3, 0x1.999999999999ap-3, 0x1.ccccccccccccdp-1},
    }},
    // U, by columns
    {{
        {0x1.298c52d2cdcabp-2, 0x1.298c52d2cdcabp-2, 0x1.d2c5c19019640p-1},
        {-0x1.6a09e667f3bcbp-1, 0x1.6a09e667f3bcep-1, 0x1.4000000000001p-53},
        {-0x1.4a0ed86263ed4p-1, -0x1.4a0ed86263ed4p-1, 0x1.a4cbeed9e5941p-2},
    }},
    // V, by columns
    {{
        {0x1.298c52d2cdcaap-2, 0x1.298c52d2cdca9p-2, 0x1.d2c5c1901963fp-1},
        {-0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1, 0x0.0p+0},
        {-0x1.4a0ed86263ed4p-1, -0x1.4a0ed86263ed3p-1, 0x1.a4cbeed9e5941p-2},
    }},
    // S
    {0x1.0709b28de2978p+0, 0x1.9999999999998p-3, 0x1.170c68fba8d50p-2},
};

inline const std::array<const SvdGolden*, 5> decompositions{
    &squareDesignMatrix,
    &overdeterminedDesignMatrix,
    &rankThreeDesignMatrix,
    &indefiniteQuadricMatrix,
    &equalColumnsAreRotatedNotExchanged,
};

}  // namespace core::golden
