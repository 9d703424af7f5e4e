"""The module's results are those of strain fit --format json, bit for bit."""

import json
import warnings
import struct

import numpy as np
import pytest

import sectionalstrain as ss


class Number:
    """A JSON number as its text, so that -0 and 1.0 keep what they say."""

    def __init__(self, text):
        self.text = text


def json_numbers(text):
    return json.loads(text, parse_int=Number, parse_float=Number)


def assert_same(module, cli, where="document"):
    """`module` (the module's Python objects) equals `cli` (the JSON of the
    program, numbers kept as text): every double the same bits as the
    program's shortest round-trip text reads back to, every int the same."""
    if isinstance(cli, Number):
        if isinstance(module, bool) or not isinstance(module, (int, float)):
            pytest.fail(f"{where}: {module!r} where the program has the number {cli.text}")
        if isinstance(module, int):
            assert str(module) == cli.text, where
        else:
            read_back = float(cli.text)
            assert struct.pack("<d", module) == struct.pack("<d", read_back), f"{where}: {module!r} != {cli.text}"
    elif isinstance(cli, dict):
        assert isinstance(module, dict) and list(module) == list(cli), f"{where}: keys differ"
        for key in cli:
            assert_same(module[key], cli[key], f"{where}.{key}")
    elif isinstance(cli, list):
        assert isinstance(module, list) and len(module) == len(cli), f"{where}: lengths differ"
        for k, (m, c) in enumerate(zip(module, cli)):
            assert_same(m, c, f"{where}[{k}]")
    else:
        assert type(module) is type(cli) and module == cli, f"{where}: {module!r} != {cli!r}"


def cli_json(run_strain, path, *options):
    status, out, err = run_strain("fit", "--format", "json", *options, path)
    assert status == 0, err
    return out.decode()


ERRORS = [
    pytest.param({}, [], id="no-errors"),
    pytest.param({"errors": "trials"}, ["--errors", "trials"], id="trials"),
    pytest.param({"errors": "monte-carlo", "samples": 300, "seed": 5},
                 ["--errors", "monte-carlo", "--samples", "300", "--seed", "5"], id="monte-carlo"),
    pytest.param({"errors": "monte-carlo", "samples": 200, "seed": 9, "confidence": 0.68, "attitude_error": 3.5},
                 ["--errors", "monte-carlo", "--samples", "200", "--seed", "9", "--confidence", "0.68",
                  "--attitude-error", "3.5"], id="monte-carlo-attitude"),
]


METHODS = [
    pytest.param({}, [], id="default"),
    pytest.param({"method": "legacy"}, ["--method", "legacy"], id="legacy"),
    pytest.param({"method": "maximum-likelihood", "default_errors": {"ratio": 0.1, "rake": 3}},
                 ["--method", "maximum-likelihood", "--default-errors", "ratio=0.1,rake=3"], id="ml-default-errors"),
]


@pytest.mark.parametrize("file", ["example", "sfd", "csv"])
@pytest.mark.parametrize("keywords,options", ERRORS)
@pytest.mark.parametrize("fitting,fit_options", METHODS)
def test_results_equal_the_programs_json(run_strain, example_file, cut_files, file, keywords, options, fitting,
                                         fit_options):
    path = example_file if file == "example" else cut_files[file]
    text = cli_json(run_strain, path, *fit_options, *options)
    results = ss.fit(ss.read(path), **fitting, **keywords)
    cli = json_numbers(text)["dataSets"]
    assert len(results) == len(cli)
    for k, (result, expected) in enumerate(zip(results, cli)):
        assert_same(result.to_dict(), expected, f"dataSets[{k}]")
    # The document's text, too, is the program's, byte for byte.
    assert ss.to_json(results) == text


def test_attributes_are_the_json_values(run_strain, cut_files):
    text = cli_json(run_strain, cut_files["csv"], "--errors", "monte-carlo", "--samples", "100")
    expected = json.loads(text)["dataSets"][1]
    result = ss.fit(ss.read(cut_files["csv"]), errors="monte-carlo", samples=100)[1]
    assert result.axes.X.trend == expected["axes"]["X"]["trend"]
    assert result.axes.Z.plunge == expected["axes"]["Z"]["plunge"]
    assert list(result.axes.Y.cosines) == expected["axes"]["Y"]["cosines"]
    assert result.shape.flinnK == expected["shape"]["flinnK"]
    assert result.shape["Rxy"] == expected["shape"]["Rxy"]
    assert result.fit.chiSquare == expected["fit"]["chiSquare"]
    assert result.fit.degreesOfFreedom == expected["fit"]["degreesOfFreedom"]
    assert result.errors.cones.X == expected["errors"]["cones"]["X"]
    assert list(result.errors.intervals.Ryz) == expected["errors"]["intervals"]["Ryz"]
    assert list(result.tensor) == expected["tensor"]
    sections = expected["sections"]
    assert list(result.sections.ratio) == [s["ratio"] for s in sections]
    assert list(result.sections.line) == [s["line"] for s in sections]
    for key in ("predictedRatio", "predictedRake", "ratioResidual", "rakeResidual", "ratioNormalised",
                "rakeNormalised", "flagged"):
        assert list(getattr(result.misfit, key)) == [s["misfit"][key] for s in sections], key
    assert isinstance(result.misfit.ratioNormalised, np.ndarray)


def test_arrays_and_tables_equal_the_file_they_came_from(run_strain, cut_files):
    """The sections of a file as an array or a DataFrame fit as the file
    does; only where they came from (file, lines) differs."""
    read = ss.read(cut_files["csv"])
    from_file = ss.fit(read, errors="monte-carlo", samples=200)
    from_arrays = ss.fit([d.sections for d in read], errors="monte-carlo", samples=200)

    def without_origin(result):
        d = result.to_dict()
        for key in ("file", "set", "line", "label"):
            d.pop(key)
        for section in d["sections"]:
            section.pop("line")
        return d

    # A list of arrays is one table of data sets 1, 2, 3, whose numbers
    # name their Monte Carlo streams, as in the file.
    for a, f in zip(from_arrays, from_file):
        assert without_origin(a) == without_origin(f)
    assert [(r.file, r.set, r.label) for r in from_arrays] == [("<array>", k, None) for k in (1, 2, 3)]
    assert list(from_arrays[1].sections.line) == list(range(9, 17))


def test_numpy_and_dataframe_give_the_same(cut_files):
    pd = pytest.importorskip("pandas")
    read = ss.read(cut_files["csv"])
    frame = ss.read(cut_files["csv"], as_frame=True)
    assert list(frame.columns) == ["set", *ss.COLUMNS, "line"]
    by_frame = ss.fit(frame.drop(columns=["line"]), errors="monte-carlo", samples=100, name=cut_files["csv"])
    by_file = ss.fit(read, errors="monte-carlo", samples=100)
    assert [r.set for r in by_frame] == [1, 2, 3]
    for f, r in zip(by_frame, by_file):
        a, b = f.to_dict(), r.to_dict()
        for d in (a, b):
            d.pop("line")
            for section in d["sections"]:
                section.pop("line")
        assert a == b
    # One data set: the same numbers from the array and from the table.
    array = read[0].sections
    table = pd.DataFrame(array, columns=list(ss.COLUMNS))
    reordered = table[list(reversed(ss.COLUMNS))]
    assert ss.fit(array, name="t").to_dict() == ss.fit(reordered, name="t").to_dict()


def assert_reachable(record, expected, where):
    """Every key of the JSON object `expected` is an attribute of `record`
    with its value: objects as records, lists of numbers as arrays, null
    as None."""
    assert set(expected) <= set(dir(record)), where
    for key, value in expected.items():
        got = getattr(record, key)
        if isinstance(value, dict):
            assert_reachable(got, value, f"{where}.{key}")
        elif isinstance(value, list) and value and all(isinstance(v, (int, float, list)) for v in value):
            assert isinstance(got, np.ndarray) and np.array_equal(got, np.array(value, dtype=float)), f"{where}.{key}"
        elif value is None:
            assert got is None, f"{where}.{key}"
        else:
            assert got == value and type(got) is type(value), f"{where}.{key}"


def column(rows, key):
    values = [row[key] for row in rows]
    return np.array([np.nan if v is None else float(v) for v in values])


# A maximum-likelihood fit that runs away: no ellipsoid, no misfit.
RUNAWAY = [[30, 40, 5, 0.1, 10, 5], [70, 200, 1.1, 0.1, 80, 5], [55, 310, 4, 0.1, 170, 5], [80, 120, 6, 0.1, 95, 5]]


@pytest.mark.parametrize("source,keywords", [
    ("example", {}),  # errors of 0: chi-square and the flags are null
    ("example", {"method": "legacy", "errors": "trials"}),
    ("csv", {"errors": "monte-carlo", "samples": 100}),
    ("runaway", {}),
], ids=["zero-errors", "legacy-trials", "monte-carlo", "not-converged"])
def test_every_json_value_is_an_attribute(example_file, cut_files, source, keywords):
    """Walked from the JSON object itself, so that a key the document gains
    is checked too; the sections' and misfit's values column by column,
    null as NaN (also among the flags, which are then no bool array)."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ss.FitWarning)
        if source == "runaway":
            results = [ss.fit(RUNAWAY)]
        else:
            results = ss.fit(ss.read(example_file if source == "example" else cut_files[source]), **keywords)
    for result in results:
        expected = result.to_dict()
        rows = expected.pop("sections")
        assert_reachable(result, expected, "result")
        for key in rows[0]:
            if key != "misfit":
                assert np.array_equal(getattr(result.sections, key), column(rows, key)), key
        misfits = [row["misfit"] for row in rows]
        if any(m is None for m in misfits):
            assert result.misfit is None
            continue
        assert list(result.misfit) == list(misfits[0])
        for key in misfits[0]:
            assert np.array_equal(getattr(result.misfit, key), column(misfits, key), equal_nan=True), key
        flags = [m["flagged"] for m in misfits]
        assert result.misfit.flagged.dtype == (bool if None not in flags else np.float64)
