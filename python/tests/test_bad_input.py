"""Input that strain refuses raises InputError (a ValueError) with the
message strain prints, naming the file and line (the row of a table);
input strain warns of is an InputWarning; arguments out of their range
raise ValueError. Nothing crashes the interpreter."""

import json
import math
import re
import warnings

import numpy as np
import pytest

import sectionalstrain as ss

# Five sections cut from a known ellipsoid, exact.
SECTIONS = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=5, seed=1)


def changed(row, column, value):
    a = SECTIONS.copy()
    a[row, column] = value
    return a


BAD_SECTIONS = [
    pytest.param(SECTIONS[:, :4], ValueError, r"shape \(N, 6\).*\(5, 4\)", id="four-columns"),
    pytest.param(SECTIONS[0], ValueError, r"shape \(N, 6\).*\(6,\)", id="one-dimensional"),
    pytest.param(SECTIONS[:0], ValueError, r"shape \(N, 6\).*\(0, 6\)", id="no-rows"),
    pytest.param(np.full((4, 6), "x"), ValueError, "numbers expected", id="text"),
    pytest.param(SECTIONS + 0j, ValueError, "real numbers expected, not complex ones", id="complex"),
    pytest.param(changed(2, 2, math.nan), ss.InputError,
                 r"^strain: <array>:3: ratio 'nan' is not a number: a decimal number expected$", id="nan"),
    pytest.param(changed(4, 0, math.inf), ss.InputError, r"^strain: <array>:5: dip 'inf' is not a number", id="inf"),
    pytest.param(SECTIONS[:2], ss.InputError, r"^strain: <array>:1: the data set has 2 sections: at least 3 expected$",
                 id="too-few-sections"),
    pytest.param(changed(1, 2, 0.0), ss.InputError, r"^strain: <array>:2: ratio 0: the section has no ellipse",
                 id="ratio-zero"),
    pytest.param([SECTIONS, changed(2, 2, math.nan)], ss.InputError, r"^strain: <array>:8: ratio 'nan' is not a number",
                 id="nan-in-the-second-of-a-list"),
    pytest.param([SECTIONS, SECTIONS[:, :5]], ValueError, r"shape \(N, 6\)", id="second-of-a-list-five-columns"),
    pytest.param([], ValueError, "no data set", id="empty-list"),
    pytest.param({"dip": [1]}, TypeError, "a numpy array", id="not-a-table"),
]


@pytest.mark.parametrize("sections,error,message", BAD_SECTIONS)
def test_bad_sections_raise(sections, error, message):
    with pytest.raises(error, match=message):
        ss.fit(sections)


def test_an_input_error_is_a_value_error_with_its_problems():
    with pytest.raises(ValueError) as caught:
        ss.fit(changed(2, 2, math.nan), name="outcrop 7")
    problem = caught.value.problems[0]
    assert (problem.file, problem.line, problem.severity) == ("outcrop 7", 3, "error")


@pytest.mark.parametrize("value,message", [
    (0.5, "strain: <array>:2: warning: ratio 0.5 is below 1: long axis over short axis expected"),
    (-0.1, "strain: <array>:2: warning: ratio error -0.1 is below 0: an error of 0 or more expected"),
])
def test_what_strain_warns_of_is_a_warning_and_still_fitted(value, message):
    column = 2 if value > 0 else 3
    with pytest.warns(ss.InputWarning) as caught:
        result = ss.fit(changed(1, column, value))
    assert [str(w.message) for w in caught if w.category is ss.InputWarning] == [message]
    assert result.status in ("analysed", "notEllipsoid")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(ss.InputWarning, match="below"):
            ss.fit(changed(1, column, value))


def test_a_tables_missing_values_repeated_columns_and_set_numbers():
    """A missing value of any kind is a value that is not a number, named
    by its row; a column twice is refused; a set column of floats (as a
    missing set makes one) labels its sets as whole numbers."""
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame(SECTIONS, columns=list(ss.COLUMNS))
    for missing in (pd.NA, None, math.nan):
        table = frame.astype("Float64") if missing is pd.NA else frame.astype(object)
        table.loc[2, "ratio"] = missing
        with pytest.raises(ss.InputError, match=r"^strain: <DataFrame>:3: ratio 'nan' is not a number"):
            ss.fit(table)
    with pytest.raises(ValueError, match="the DataFrame has the column dip more than once"):
        ss.fit(pd.concat([frame, frame[["dip"]]], axis=1))
    with pytest.raises(ValueError, match="the column set more than once"):
        ss.fit(frame.assign(set=1).assign(SET=2))
    sets = pd.concat([frame.assign(set=1), frame.assign(set=2)], ignore_index=True).astype({"set": float})
    assert [r.label for r in ss.fit(sets)] == ["1", "2"]


def test_a_table_without_a_column_or_with_text_in_it():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame(SECTIONS, columns=list(ss.COLUMNS))
    with pytest.raises(ValueError, match="no column rake_error"):
        ss.fit(frame.drop(columns=["rake_error"]))
    frame["dip"] = frame["dip"].astype(object)
    frame.loc[3, "dip"] = "steep"
    with pytest.raises(ValueError, match="must hold numbers"):
        ss.fit(frame)
    with pytest.raises(ValueError, match="no rows"):
        ss.fit(frame.iloc[:0])


BAD_FILES = {
    "bad.sfd": "  2\n  3\n      30.000     120.000       2.500       0.100      45.000       5.000\n"
               "      40.000      90.000        abc       0.100      30.000       5.000\n"
               "      50.000      60.000       1.800       0.100      60.000       5.000\n",
    "short.csv": "dip,dip_direction,ratio,ratio_error,rake,rake_error\n30,120,2.5,0.1,45,5\n40,90,0.8,0.1,30,5\n",
}


@pytest.mark.parametrize("name", sorted(BAD_FILES))
def test_a_bad_file_raises_what_strain_check_prints(tmp_path, run_strain, name):
    path = tmp_path / name
    path.write_text(BAD_FILES[name])
    status, _, err = run_strain("check", path)
    assert status == 1
    printed = err.splitlines()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(ss.InputError) as raised:
            ss.read(str(path))
    assert [p.message for p in raised.value.problems] == printed
    assert [str(w.message) for w in caught] + str(raised.value).splitlines() == sorted(
        printed, key=lambda m: m not in [str(w.message) for w in caught])
    # The same text given as text names no file.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ss.InputWarning)
        with pytest.raises(ss.InputError, match=r"^strain: <text>:\d+: "):
            ss.read(BAD_FILES[name])


def test_a_missing_file(tmp_path):
    with pytest.raises(ss.InputError, match=r"^strain: .*nothing.sfd: cannot be read: No such file or directory$"):
        ss.read(str(tmp_path / "nothing.sfd"))


BAD_ARGUMENTS = [
    ({"method": "best"}, "method 'best'"),
    ({"errors": "bootstrap"}, "errors 'bootstrap'"),
    ({"samples": 10}, "samples: a setting of errors='monte-carlo'"),
    ({"errors": "trials", "seed": 3}, "seed: a setting of errors='monte-carlo'"),
    ({"errors": "monte-carlo", "samples": 0}, "samples: a whole number from 1 to 1000000"),
    ({"errors": "monte-carlo", "samples": 2.5}, "samples: a whole number"),
    ({"errors": "monte-carlo", "seed": -1}, "seed: a whole number from 0"),
    ({"errors": "monte-carlo", "seed": 2**64}, "seed: a whole number from 0"),
    ({"errors": "monte-carlo", "confidence": 1.0}, "confidence: a number above 0 and below 1"),
    ({"errors": "monte-carlo", "confidence": "high"}, "confidence: a number expected"),
    ({"errors": "monte-carlo", "attitude_error": 91}, "attitude_error: a number from 0 to 90"),
    ({"threads": 0}, "threads: a whole number from 1"),
    ({"threads": 257}, "threads: a whole number from 1 to 256"),
    ({"default_errors": {"ratio": 0}}, "default_errors: errors above 0 expected"),
    ({"default_errors": {"size": 1}}, "default_errors: the keys ratio and rake expected"),
    ({"default_errors": (0.1,)}, "default_errors: (ratio fraction, rake degrees) expected"),
]


@pytest.mark.parametrize("keywords,message", BAD_ARGUMENTS, ids=[m.split(":")[0].split(" ")[0] + str(i)
                                                                 for i, (_, m) in enumerate(BAD_ARGUMENTS)])
def test_bad_arguments_of_fit(keywords, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        ss.fit(SECTIONS, **keywords)


def test_bad_arguments_of_read(example_file):
    with pytest.raises(ValueError, match="format 'xls'"):
        ss.read(example_file, format="xls")
    with pytest.raises(TypeError):
        ss.read(42)


@pytest.mark.parametrize("sections,expected", [
    (changed(2, 2, math.nan), "ratio 'nan' is not a number: a decimal number expected"),
    (SECTIONS[:2], "the data set has 2 sections: at least 3 expected"),
    (changed(1, 2, 0.0), "ratio 0: the section has no ellipse"),
    (changed(1, 2, 0.5), "warning: ratio 0.5 is below 1: long axis over short axis expected"),
], ids=["nan", "too-few-sections", "ratio-zero", "ratio-below-1"])
def test_a_table_is_checked_as_its_array(sections, expected):
    """The same problem of the same row, with the table's name for the array's."""
    pd = pytest.importorskip("pandas")
    messages = {}
    for kind, given in (("<array>", sections), ("<DataFrame>", pd.DataFrame(sections, columns=list(ss.COLUMNS)))):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            try:
                ss.fit(given)
                messages[kind] = [str(w.message) for w in caught if w.category is ss.InputWarning]
            except ss.InputError as error:
                messages[kind] = [p.message for p in error.problems]
    assert messages["<array>"] and expected in messages["<array>"][0]
    assert messages["<DataFrame>"] == [m.replace("<array>", "<DataFrame>") for m in messages["<array>"]]


ODD_VALUES = [  # (column, value) in the second row: warnings, refusals and fits that give no ellipsoid
    (0, -30.0), (0, 100.0), (1, 720.0), (1, -10.0), (4, 400.0), (4, -5.0), (2, 0.5), (3, -0.1),
    (2, 1e308), (3, 5e-324), (5, 1e300), (2, math.nan), (4, math.inf),
]


@pytest.mark.parametrize("column,value", ODD_VALUES, ids=[f"{ss.COLUMNS[c]}={v!r}" for c, v in ODD_VALUES])
def test_an_array_is_checked_as_the_csv_file_of_its_values(tmp_path, run_strain, column, value):
    """What strain fit prints of the values written to a CSV file (at
    shortest round-trip, so the same doubles) is what the module warns of
    or raises, the file's line being the array's row plus the header."""
    sections = changed(1, column, value)
    path = tmp_path / "sections.csv"
    rows = [",".join(ss.COLUMNS)] + [",".join(repr(float(v)) for v in row) for row in sections]
    path.write_text("\n".join(rows) + "\n")
    status, out, err = run_strain("fit", "--format", "json", path)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            result = ss.fit(sections)
            messages = [str(w.message) for w in caught]
        except ss.InputError as error:
            result = None
            messages = [str(w.message) for w in caught] + [p.message for p in error.problems if p.severity == "error"]
    def in_the_file(message):
        row = re.match(r"strain: <array>:(\d+): ", message)
        return f"strain: {path}:{int(row.group(1)) + 1}: " + message[row.end():]
    printed = err.splitlines()
    if result is None:
        # strain goes on to say the data set is not analysed; the module
        # has raised by then.
        assert status == 1 and printed[-1].startswith(f"strain: {path}:2: data set 1 is not analysed: ")
        printed.pop()
    assert [in_the_file(m) for m in messages] == printed
    if result is not None:
        assert result.status == json.loads(out)["dataSets"][0]["status"]


def test_random_odd_data_give_a_result_or_an_input_error():
    """Sections with up to three cells replaced by odd values, under every
    method and error estimate: each fit gives a Result (and an analysed one
    every plot) or raises InputError, nothing else. The seed is fixed; 400
    cases reach every status (a plane measured twice, underdetermined,
    not converged, not an ellipsoid) and every refusal of a value."""
    odd = [0.0, -0.0, 1.0, -1.0, 1e-300, 5e-324, 1e300, 1.7976931348623157e308, math.inf, -math.inf, math.nan,
           90.0, 360.0, 180.0, 0.999999, 99999.0, 1e6]
    settings = [{}, {"method": "legacy"}, {"errors": "trials"}, {"errors": "monte-carlo", "samples": 20}]
    rng = np.random.default_rng(11)
    seen = set()
    for case in range(400):
        n = int(rng.integers(1, 12))
        sections = np.column_stack([rng.uniform(0, 90, n), rng.uniform(0, 360, n), rng.uniform(1, 5, n),
                                    rng.uniform(0, 0.2, n), rng.uniform(0, 180, n), rng.uniform(0, 10, n)])
        for _ in range(int(rng.integers(0, 4))):
            sections[rng.integers(0, n), rng.integers(0, 6)] = odd[rng.integers(0, len(odd))]
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            try:
                result = ss.fit(sections, **settings[case % len(settings)])
            except ss.InputError as error:
                assert all(p.message.startswith("strain: <array>:") for p in error.problems)
                seen.add("refused")
                continue
        seen.add(result.status + (" with a warning" if result.warnings else ""))
        assert json.loads(result.to_json())["dataSets"][0]["status"] == result.status
        result._repr_html_()
        if result.status == "analysed":  # a warning of the analysis stops no plot
            for made in (ss.plot.stereonet(result), ss.plot.flinn(result), ss.plot.nadai(result)):
                assert made.startswith("<?xml")
    assert {"refused", "analysed", "analysed with a warning", "notEllipsoid", "notConverged", "underdetermined"} <= seen
