"""Finite strain from sectional ellipses, for Python and notebooks.

The strain ellipsoid that best explains the strain ellipses measured on
several planes of a rock, with the analysis library of the ``strain``
program: the same readers, fit, error estimates, JSON document and plots,
so that the numbers are those of ``strain fit --format json``.

    >>> import sectionalstrain as ss
    >>> sections = ss.cut(ellipsoid=(3, 2, 1), attitude=(120, 40, 65), random_planes=8,
    ...                   noise={"ratio": 0.05, "rake": 5}, seed=1)
    >>> result = ss.fit(sections, errors="monte-carlo", seed=7)
    >>> result.axes.X.trend, result.shape.flinnK, result.fit.chiSquare
    >>> ss.plot.stereonet(result)

A data set is a numpy array of shape (N, 6) whose columns are dip, dip
direction, ratio (long over short), ratio error, rake and rake error, in
degrees; a pandas DataFrame with the CSV column names dip, dip_direction,
ratio, ratio_error, rake, rake_error (and optionally set); or a DataSet
that ``read`` returned. Problems of the input are reported with the
messages ``strain`` prints: warnings as InputWarning, errors as InputError
(a ValueError) naming the file (``<array>`` for an array, ``<DataFrame>``
for a table) and the line (the row of a table, from 1).
"""

from __future__ import annotations

import html
import math
import os
import warnings
from collections.abc import Mapping, Sequence
from typing import Any, NamedTuple

import numpy as np

from . import _native

__all__ = [
    "COLUMNS",
    "MAX_SAMPLES",
    "DataSet",
    "FitWarning",
    "InputError",
    "InputWarning",
    "Problem",
    "Record",
    "Result",
    "cut",
    "fit",
    "plot",
    "read",
    "to_json",
]

#: The columns of a data set, as CSV names them, in the order of the array's columns.
COLUMNS = ("dip", "dip_direction", "ratio", "ratio_error", "rake", "rake_error")

_FORMATS = ("auto", "sfd", "csv")


class Problem(NamedTuple):
    """A problem of the input: where it is, how grave, and what."""

    file: str
    line: int  # 0: the file as a whole
    severity: str  # "warning" or "error"
    what: str
    message: str  # as strain prints it: "strain: FILE:LINE: what"


class InputWarning(UserWarning):
    """A problem of the input after which the data set is still analysed."""


class FitWarning(UserWarning):
    """A data set whose fit is not an ellipsoid, or that was not analysed."""


class InputError(ValueError):
    """Input that cannot be analysed; the message is what strain prints."""

    def __init__(self, problems: Sequence[Problem]):
        self.problems = list(problems)
        super().__init__("\n".join(p.message for p in self.problems if p.severity == "error"))


def _report(problems: list[tuple], stacklevel: int) -> None:
    """Warns of every warning; raises InputError if there is an error."""
    found = [Problem(*p) for p in problems]
    for p in found:
        if p.severity == "warning":
            warnings.warn(p.message, InputWarning, stacklevel=stacklevel + 1)
    if any(p.severity == "error" for p in found):
        raise InputError(found)


def _pandas():
    """pandas, which only ``as_frame`` (and ``to_frame``) needs."""
    try:
        import pandas
    except ImportError:
        raise ImportError("a DataFrame needs pandas, which this Python does not have: "
                          "leave as_frame out for numpy arrays") from None
    return pandas


class DataSet:
    """One data set as read: its sections and where they came from.

    ``sections`` is an (N, 6) array in the column order of COLUMNS; ``lines``
    the line (for a table: the row, from 1) of each section; ``set`` its
    number in its file, from 1; ``label`` the value of its CSV set column.
    """

    __slots__ = ("_native",)

    def __init__(self, native: _native.DataSet):
        self._native = native

    @property
    def file(self) -> str:
        """The file's name (``<text>``, ``<array>``, ... for data not from a file)."""
        return self._native.file

    @property
    def set(self) -> int:
        """The data set's number in its file, from 1."""
        return self._native.set

    @property
    def label(self) -> str | None:
        """The value of the CSV set column, or None."""
        return self._native.label or None

    @property
    def line(self) -> int:
        """The line the data set begins on (a table's row, from 1)."""
        return self._native.line

    @property
    def sections(self) -> np.ndarray:
        """The (N, 6) read-only array of the sections, columns as COLUMNS."""
        array = self._native.sections
        array.flags.writeable = False
        return array

    @property
    def lines(self) -> np.ndarray:
        """The line of each section (a table's row, from 1)."""
        return np.array(self._native.lines, dtype=np.int64)

    def __len__(self) -> int:
        return len(self._native.lines)

    def __repr__(self) -> str:
        label = f" (set {self.label})" if self.label else ""
        return f"<DataSet {self.file}: data set {self.set}{label}, line {self.line}, {len(self)} sections>"

    def to_frame(self):
        """The sections as a pandas DataFrame with the CSV column names."""
        pd = _pandas()

        frame = pd.DataFrame(self.sections.copy(), columns=list(COLUMNS))
        frame.insert(0, "set", self.label if self.label else self.set)
        frame["line"] = self.lines
        return frame


def _looks_like_csv(text: str) -> bool:
    """Whether the first line that is not blank or a comment names columns,
    with any of the delimiters CSV may have (comma, semicolon, tab)."""
    for line in text.splitlines():
        stripped = line.strip()
        if stripped and not stripped.startswith("#"):
            return any(d in stripped for d in ",;\t") and "dip" in stripped.lower()
    return False


def read(
    path_or_text: str | os.PathLike | bytes,
    format: str = "auto",
    as_frame: bool = False,
    delimiter: str = "auto",
    implied_decimals: bool = False,
):
    """Reads data sets as ``strain fit`` does.

    ``path_or_text`` is a file name (a ``str`` without a line end, or a
    path), or the text of a file (a ``str`` holding a line end, or
    ``bytes``). ``format`` is ``"auto"`` (a file: CSV when its name ends in
    .csv; a text: CSV when its first line names the columns), ``"sfd"`` (the
    sectional data file) or ``"csv"``. ``delimiter`` (CSV: ``"auto"``, from
    the header row, ``"comma"``, ``"semicolon"``, ``"tab"``) and
    ``implied_decimals`` (the sectional data file: a value without a decimal
    point carries six implied decimals) are strain's ``--delimiter`` and
    ``--implied-decimals``.

    Returns the list of DataSet, or with ``as_frame`` one pandas DataFrame
    of every section with a ``set`` column. Problems after which the data
    are still analysed are InputWarning; any other raises InputError.
    """
    if format not in _FORMATS:
        raise ValueError(f"format {format!r}: one of {', '.join(_FORMATS)} expected")
    if isinstance(path_or_text, bytes) or (isinstance(path_or_text, str) and "\n" in path_or_text):
        text = path_or_text if isinstance(path_or_text, bytes) else path_or_text.encode()
        if format == "auto":
            format = "csv" if _looks_like_csv(text.decode(errors="replace")) else "sfd"
        data_sets, problems = _native.read_text(text, "<text>", format, delimiter, bool(implied_decimals))
    elif isinstance(path_or_text, (str, os.PathLike)):
        data_sets, problems = _native.read_file(os.fsdecode(path_or_text), format, delimiter,
                                                bool(implied_decimals))
    else:
        raise TypeError(f"a file name or the text of a file expected, not {type(path_or_text).__name__}")
    _report(problems, stacklevel=2)
    found = [DataSet(d) for d in data_sets]
    if as_frame:
        pd = _pandas()

        frames = [d.to_frame() for d in found]
        return pd.concat(frames, ignore_index=True) if frames else pd.DataFrame(columns=["set", *COLUMNS, "line"])
    return found


# ---------------------------------------------------------------------------
# Results.


def _value(value: Any) -> Any:
    """A JSON value as an attribute: objects as Records, lists of numbers
    (or of lists of them) as arrays; other lists, the empty list among
    them, stay lists."""
    if isinstance(value, dict):
        return Record(value)
    if isinstance(value, list):
        numbers = all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)
        if value and (numbers or all(isinstance(v, list) for v in value)):
            try:
                array = np.array(value, dtype=np.float64)
            except (TypeError, ValueError):
                return [_value(v) for v in value]
            array.flags.writeable = False
            return array
        return [_value(v) for v in value]
    return value


class Record(Mapping):
    """A JSON object with its keys as attributes (``axes.X.trend``) and as
    items (``shape["Rxy"]``); nested objects are Records, lists of numbers
    read-only numpy arrays. ``to_dict()`` gives the JSON object itself."""

    __slots__ = ("_data", "_values")

    def __init__(self, data: dict):
        object.__setattr__(self, "_data", data)
        object.__setattr__(self, "_values", {})  # each key's value, made when first read

    def __getattr__(self, name: str) -> Any:
        if name.startswith("_"):  # no JSON key; and _data before it is set
            raise AttributeError(name)
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("a result is read-only")

    def __copy__(self) -> Record:
        return self  # read-only: a copy would be the same

    def __deepcopy__(self, memo: dict) -> Record:
        return self

    def __getitem__(self, key: str) -> Any:
        try:
            return self._values[key]
        except KeyError:
            value = self._values[key] = _value(self._data[key])
            return value

    def __iter__(self):
        return iter(self._data)

    def __len__(self) -> int:
        return len(self._data)

    def __dir__(self):
        return list(self._data)

    def __repr__(self) -> str:
        return "Record(" + ", ".join(f"{k}={self[k]!r}" for k in self._data) + ")"

    def to_dict(self) -> dict:
        """The JSON object (a copy), nulls as None."""
        import copy

        return copy.deepcopy(self._data)


def _column(values: list) -> Any:
    """One key's values over the rows as an array: booleans as a bool array
    (with a null among them: 1.0, 0.0 and NaN), whole numbers as int64,
    numbers as float64 (null as NaN); anything else stays a list."""
    known = [v for v in values if v is not None]
    if known and all(isinstance(v, bool) for v in known):
        if len(known) == len(values):
            array = np.array(values, dtype=bool)
        else:
            array = np.array([math.nan if v is None else float(v) for v in values], dtype=np.float64)
    elif known and len(known) == len(values) and all(isinstance(v, int) for v in known):
        array = np.array(values, dtype=np.int64)
    elif all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in known):
        array = np.array([math.nan if v is None else v for v in values], dtype=np.float64)
    else:
        return [_value(v) for v in values]
    array.flags.writeable = False
    return array


def _columns(rows: list[dict]) -> Record:
    """Per-row values of JSON objects as one array per key, in the keys'
    order (every key any row has; a row without it holds null)."""
    names = list(dict.fromkeys(k for row in rows for k in row))
    data = {name: [row.get(name) for row in rows] for name in names}
    record = Record({})
    object.__setattr__(record, "_values", {name: _column(values) for name, values in data.items()})
    object.__setattr__(record, "_data", data)
    return record


class _View(NamedTuple):
    """A result's JSON object and what its attributes read."""

    data: dict
    record: Record
    per_section: dict  # "sections" and "misfit" as _per_section makes them


class Result:
    """The analysis of one data set, with the names of the JSON document.

    Its attributes are the keys of the data set's JSON object: ``file``,
    ``set``, ``label``, ``line``, ``status`` (``"analysed"``; or
    ``"notEllipsoid"``, ``"notConverged"``, ``"notAnalysed"``, ... with
    the ``reason``), ``reason``, ``warnings``, ``axes``
    (``axes.X.trend``, ``axes.X.plunge``, ``axes.X.length``,
    ``axes.X.cosines``), ``principalPlane``, ``rake``, ``shape``
    (``shape.Rxy``, ``shape.flinnK``, ...), ``fit`` (``fit.chiSquare``,
    ``fit.degreesOfFreedom``), ``errors``, ``legacy`` and ``tensor``; a
    value the JSON holds as null is None. ``sections`` holds the sections'
    values and ``misfit`` their misfit, each as one numpy array per JSON
    key (``misfit.ratioNormalised``; null as NaN; ``misfit.flagged`` a
    bool array, or 1.0/0.0 with NaN where the JSON has null, as without
    stated errors); ``misfit`` is None without an ellipsoid. A key the
    JSON gains is an attribute too. ``to_dict()`` is the JSON object
    itself.
    """

    __slots__ = ("_native", "_made")

    def __init__(self, native: _native.Result):
        self._native = native
        self._made = None  # the _View, made when first asked for: a batch's results are many

    def _view(self) -> _View:
        if self._made is None:
            data = self._native.to_dict()
            self._made = _View(data, Record({k: v for k, v in data.items() if k != "sections"}), {})
        return self._made

    def _per_section(self, name: str) -> Record | None:
        """The sections' values ("sections") or their misfit ("misfit"), made when first asked for."""
        view = self._view()
        if name not in view.per_section:
            rows = view.data["sections"]
            if name == "sections":
                made = _columns([{k: v for k, v in row.items() if k != "misfit"} for row in rows])
            else:
                misfits = [row.get("misfit") for row in rows]
                made = None if not rows or any(m is None for m in misfits) else _columns(misfits)
            view.per_section[name] = made
        return view.per_section[name]

    def __getattr__(self, name: str) -> Any:
        if name.startswith("_"):
            raise AttributeError(name)
        return getattr(self._view().record, name)

    def __copy__(self) -> Result:
        return self  # read-only: a copy would be the same

    def __deepcopy__(self, memo: dict) -> Result:
        return self

    def __dir__(self):
        return [*self._view().record, "sections", "misfit", "to_dict", "to_json", "text"]

    @property
    def sections(self) -> Record:
        """The sections' values, one array per JSON key (``sections.ratio``)."""
        return self._per_section("sections")

    @property
    def misfit(self) -> Record | None:
        """The sections' misfit, one array per JSON key; None without an ellipsoid."""
        return self._per_section("misfit")

    @property
    def data_set(self) -> DataSet:
        """The data set that was fitted."""
        return DataSet(self._native.input)

    def to_dict(self) -> dict:
        """The data set's object of the JSON document of ``strain fit --format json``."""
        import copy

        return copy.deepcopy(self._view().data)

    def to_json(self) -> str:
        """The JSON document of ``strain fit --format json`` for this result alone."""
        return _native.json_text([self._native])

    def text(self) -> str:
        """The text report of ``strain fit``."""
        return self._native.text()

    def __repr__(self) -> str:
        head = f"<Result {self.file}: data set {self.set}, {self.status}"
        if self.status == "analysed":
            x = self.axes.X
            head += f", X {x.trend:05.1f}/{x.plunge:04.1f}, Rxy {self.shape.Rxy:.3f}, Ryz {self.shape.Ryz:.3f}"
        elif self.reason:
            head += f": {self.reason}"
        return head + ">"

    def _repr_html_(self) -> str:
        return _result_html(self)


def _number(value: Any, decimals: int) -> str:
    if value is None or (isinstance(value, float) and not math.isfinite(value)):
        return "&ndash;"
    return f"{value:.{decimals}f}"


def _table(head: Sequence[str], rows: Sequence[Sequence[str]]) -> str:
    out = ["<table>", "<thead><tr>", *(f"<th>{h}</th>" for h in head), "</tr></thead><tbody>"]
    for row in rows:
        out += ["<tr>", *(f"<td>{c}</td>" for c in row), "</tr>"]
    return "".join(out + ["</tbody></table>"])


def _result_html(r: Result) -> str:
    title = f"{html.escape(r.file)}: data set {r.set}"
    if r.label:
        title += f" (set {html.escape(r.label)})"
    parts = [f"<div><strong>{title}</strong>, {len(r.sections.line)} sections: {html.escape(r.status)}"]
    if r.reason:
        parts.append(f" &mdash; {html.escape(r.reason)}")
    parts.append("</div>")
    parts += [f"<div>line {w.line}: warning: {html.escape(w.message)}</div>" for w in r.warnings or []]
    if r.status == "analysed":
        parts.append(
            _table(
                ["axis", "stretch", "trend", "plunge"],
                [[k, _number(a.length, 4), _number(a.trend, 1), _number(a.plunge, 1)] for k, a in r.axes.items()],
            )
        )
        p = r.principalPlane
        parts.append(
            f"<div>principal plane: dip direction {_number(p.dipDirection, 1)}, dip {_number(p.dip, 1)}; "
            f"rake of X {_number(r.rake, 1)}</div>"
        )
        s = r.shape
        parts.append(
            _table(
                ["Rxy", "Ryz", "Rxz", "Flinn k", "Lode", "octahedral shear strain", "Jelinek P&prime;"],
                [[_number(s[k], 3) for k in ("Rxy", "Ryz", "Rxz", "flinnK", "lode", "octahedralShearStrain",
                                             "jelinekP")]],
            )
        )
    if r.fit is not None:
        parts.append(
            f"<div>fit: &chi;&sup2; {_number(r.fit.chiSquare, 2)} with {r.fit.degreesOfFreedom} degrees of freedom"
            "</div>"
        )
    if r.errors is not None:
        e = r.errors
        rows = []
        cones = e.get("cones") or e.get("largestAxisAngle")
        if cones is not None:
            rows.append(["cone (degrees)", ", ".join(f"{k} {_number(v, 1)}" for k, v in cones.items())])
        intervals = e.get("intervals") or e.get("shapeRanges")
        if intervals is not None:
            for name, interval in intervals.items():
                if interval is not None:
                    rows.append([name, f"{_number(interval[0], 3)} to {_number(interval[1], 3)}"])
        regions = e.get("regions")
        if regions is not None:
            rows.append(["region (degrees)", "; ".join(
                f"{k} {_number(g.major, 1)} by {_number(g.minor, 1)}, the larger toward "
                f"{_number(g.majorTrend, 1)}/{_number(g.majorPlunge, 1)}" for k, g in regions.items())])
        level = e.get("confidence")
        parts.append(
            f"<div>errors: {html.escape(str(e.method))}</div>"
            + _table(["", f"{100 * level:g} %" if level is not None else "range"], rows)
        )
    if r.misfit is not None:
        sec, mis = r.sections, r.misfit
        rows = [
            [
                str(i + 1),
                _number(sec.ratio[i], 3),
                _number(mis.predictedRatio[i], 3),
                _number(sec.rake[i], 1),
                _number(mis.predictedRake[i], 1),
                "*" if mis.flagged[i] == 1 else "",  # NaN: not known, without stated errors
            ]
            for i in range(len(sec.line))
        ]
        parts.append(_table(["section", "ratio", "predicted", "rake", "predicted", "flagged"], rows))
    return "\n".join(parts)


# ---------------------------------------------------------------------------
# Fitting.


def _is_frame(value: Any) -> bool:
    return type(value).__name__ == "DataFrame" and hasattr(value, "columns")


def _real(values: Any) -> None:
    """Refuses complex numbers, whose imaginary parts a conversion would drop."""
    if np.iscomplexobj(values):
        raise ValueError("sections: real numbers expected, not complex ones")


def _array_values(array: Any) -> np.ndarray:
    _real(array)
    try:
        values = np.asarray(array, dtype=np.float64)
    except (TypeError, ValueError) as error:
        raise ValueError(f"sections: numbers expected: {error}") from None
    if values.ndim != 2 or values.shape[1] != len(COLUMNS) or values.shape[0] == 0:
        raise ValueError(
            f"sections: an array of shape (N, 6) expected, with N >= 1 and the columns {', '.join(COLUMNS)}, "
            f"not one of shape {values.shape}"
        )
    return values


def _frame_columns(frame: Any) -> dict:
    """The DataFrame's columns by their CSV names."""
    names = [str(c).strip().lower() for c in frame.columns]
    columns = dict(zip(names, frame.columns))
    twice = [c for c in (*COLUMNS, "set") if names.count(c) > 1]
    if twice:
        raise ValueError(f"sections: the DataFrame has the column {', '.join(twice)} more than once")
    missing = [c for c in COLUMNS if c not in columns]
    if missing:
        raise ValueError(
            f"sections: the DataFrame has no column {', '.join(missing)}: the columns {', '.join(COLUMNS)} "
            "(and optionally set) expected"
        )
    if len(frame) == 0:
        raise ValueError("sections: the DataFrame has no rows")
    return columns


def _set_label(value: Any) -> str:
    """A set column's value as the text of a CSV cell: a whole number as one
    (a column of numbers with a missing one is of floats, 2.0 for 2)."""
    if isinstance(value, (float, np.floating)) and math.isfinite(value) and float(value).is_integer():
        return str(int(value))
    return str(value)


def _frame_values(frame: Any, columns: dict) -> np.ndarray:
    for c in COLUMNS:
        _real(frame[columns[c]])
    try:  # a missing value (NaN, None, pd.NA) as NaN, which the check then names by its row
        return np.column_stack([frame[columns[c]].to_numpy(dtype=np.float64, na_value=math.nan) for c in COLUMNS])
    except (TypeError, ValueError) as error:
        raise ValueError(f"sections: the DataFrame's columns {', '.join(COLUMNS)} must hold numbers: {error}") from None


def _read_table(values: np.ndarray, labels: list[str] | None, name: str, numbered: bool) -> list[_native.DataSet]:
    data_sets, problems = _native.read_table(np.ascontiguousarray(values), labels, name, numbered)
    _report(problems, stacklevel=4)
    return data_sets


def _is_table(value: Any) -> bool:
    return (isinstance(value, np.ndarray) and value.ndim == 2) or _is_frame(value)


def _data_sets(sections: Any, name: str | None) -> tuple[list[_native.DataSet], bool]:
    """The native data sets of ``sections`` and whether it was one data set.

    A list of tables (arrays, or DataFrames without a set column) reads as
    one table of their rows stacked in order, the K-th table data set K, as
    a CSV file with a set column would; a DataSet stays what it was."""
    if isinstance(sections, DataSet):
        native = sections._native
        return [native.renamed(name) if name else native], True
    if _is_frame(sections):
        columns = _frame_columns(sections)
        labels = [_set_label(v) for v in sections[columns["set"]]] if "set" in columns else None
        found = _read_table(_frame_values(sections, columns), labels, name or "<DataFrame>", False)
        return found, labels is None
    if isinstance(sections, (list, tuple)) and sections and all(
        isinstance(s, DataSet) or _is_table(s) for s in sections
    ):
        tables = []
        for item in sections:
            if _is_frame(item):
                columns = _frame_columns(item)
                if "set" in columns:
                    raise ValueError("sections: a DataFrame with a set column is a list of data sets by itself")
                tables.append(_frame_values(item, columns))
            elif not isinstance(item, DataSet):
                tables.append(_array_values(item))
        if tables:
            default = "<DataFrame>" if all(_is_frame(s) for s in sections if not isinstance(s, DataSet)) else "<array>"
            labels = [str(k + 1) for k, table in enumerate(tables) for _ in range(len(table))]
            read = iter(_read_table(np.concatenate(tables), labels, name or default, True))
        found = [
            (item._native.renamed(name) if name else item._native) if isinstance(item, DataSet) else next(read)
            for item in sections
        ]
        return found, False
    if isinstance(sections, np.ndarray) or (isinstance(sections, (list, tuple)) and sections):
        return _read_table(_array_values(sections), None, name or "<array>", False), True
    if isinstance(sections, (list, tuple)):
        raise ValueError("sections: no data set")
    raise TypeError(
        "sections: a numpy array of shape (N, 6), a DataFrame, a DataSet or a list of them expected, not "
        f"{type(sections).__name__}"
    )


def _whole(name: str, value: Any, low: int, high: int) -> int:
    if isinstance(value, bool) or not isinstance(value, (int, np.integer)) or not low <= value <= high:
        raise ValueError(f"{name}: a whole number from {low} to {high} expected, not {value!r}")
    return int(value)


def _fraction(name: str, value: Any, low: float, high: float, open_ends: bool) -> float:
    try:
        v = float(value)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: a number expected, not {value!r}") from None
    inside = low < v < high if open_ends else low <= v <= high
    if not inside:
        ends = "above {} and below {}" if open_ends else "from {} to {}"
        raise ValueError(f"{name}: a number {ends.format(f'{low:g}', f'{high:g}')} expected, not {value!r}")
    return v


def _default_errors(value: Any) -> tuple[float, float]:
    ratio, rake = _native.default_errors()
    if value is None:
        return ratio, rake
    if isinstance(value, Mapping):
        unknown = set(value) - {"ratio", "rake"}
        if unknown:
            raise ValueError(f"default_errors: the keys ratio and rake expected, not {', '.join(map(str, unknown))}")
        given = (value.get("ratio", ratio), value.get("rake", rake))
    else:
        given = value
    numbers = _numbers("default_errors", given, 2, "(ratio fraction, rake degrees)")
    if not all(v > 0 for v in numbers):
        raise ValueError(f"default_errors: errors above 0 expected, not {value!r}")
    return numbers[0], numbers[1]


def _default_threads() -> int:
    """STRAIN_THREADS, as strain takes it; a value it ignores is a RuntimeWarning."""
    count, warning = _native.default_threads()
    if warning:
        warnings.warn(warning, RuntimeWarning, stacklevel=3)
    return count


#: The most samples one Monte Carlo estimate draws, as strain takes them.
MAX_SAMPLES = 1_000_000


def fit(
    sections: Any,
    method: str = "maximum-likelihood",
    errors: str | None = None,
    samples: int | None = None,
    seed: int | None = None,
    confidence: float | None = None,
    attitude_error: float | None = None,
    threads: int | None = None,
    name: str | None = None,
    default_errors: Mapping[str, float] | Sequence[float] | None = None,
):
    """Fits the strain ellipsoid, as ``strain fit`` does.

    ``sections``: one data set (an (N, 6) array in the column order of
    COLUMNS, a DataFrame with those column names and no set column, or a
    DataSet) gives one Result; a list of data sets, or a DataFrame with a
    set column, gives a list of Results in their order. Every array or
    table is checked as strain checks a CSV file. The arrays (and tables)
    of a list read as one table of their rows stacked in order, as a CSV
    file with a set column: the K-th of them is data set K (whose number
    names its Monte Carlo streams, as in a file) and the line of a message
    is the row of the stacked table.

    ``method``: ``"maximum-likelihood"`` (the ellipsoid of least chi-square
    of the sections' log-shapes with their errors) or ``"legacy"`` (the fit
    of sectfit), strain's ``--method``. ``default_errors``: the errors taken
    where a section states 0, ``{"ratio": fraction, "rake": degrees}`` (or a
    pair; default ``{"ratio": 0.05, "rake": 5}``), strain's
    ``--default-errors``; chi-square, its p-value and the flags are then
    None.
    ``errors``: None, ``"trials"`` (sectfit's error propagation) or
    ``"monte-carlo"``, whose settings are ``samples`` (default 1000, at
    most MAX_SAMPLES), ``seed`` (default 1), ``confidence`` (default 0.95)
    and ``attitude_error`` (degrees, 0 to 90; default none). ``threads``:
    the threads that share the work (default: STRAIN_THREADS, else every
    core this process may use); the results do not depend on it. ``name``
    names the data in messages, results and plots as a file name would
    (default ``<array>``, or ``<DataFrame>`` for tables; a DataSet keeps
    its file's name).

    The interpreter's other threads run while the fit runs. A fit that
    gives no ellipsoid is a FitWarning with the line strain prints, and a
    Result of that status (``"notEllipsoid"``, ``"notConverged"``); what
    the analysis warns of (sections on one plane) is an InputWarning, and
    the result is analysed.
    """
    methods = _native.fit_methods()
    if method not in methods:
        raise ValueError(f"method {method!r}: one of {', '.join(methods)} expected")
    offered = _native.error_methods()
    if errors is not None and (not isinstance(errors, str) or errors not in ("none", *offered)):
        raise ValueError(f"errors {errors!r}: None or one of {', '.join(offered)} expected")
    chosen = "none" if errors is None else errors
    monte_carlo = {"samples": samples, "seed": seed, "confidence": confidence, "attitude_error": attitude_error}
    if chosen != "monte-carlo":
        for key, value in monte_carlo.items():
            if value is not None:
                raise ValueError(f"{key}: a setting of errors='monte-carlo'")
    samples = 1000 if samples is None else _whole("samples", samples, 1, MAX_SAMPLES)
    seed = 1 if seed is None else _whole("seed", seed, 0, 2**64 - 1)
    confidence = 0.95 if confidence is None else _fraction("confidence", confidence, 0.0, 1.0, True)
    if attitude_error is not None:
        attitude_error = _fraction("attitude_error", attitude_error, 0.0, 90.0, False)
    threads = _default_threads() if threads is None else _whole("threads", threads, 1, _native.MAX_THREADS)
    defaults = _default_errors(default_errors)
    if name is not None and not isinstance(name, str):
        raise TypeError("name: a str expected")

    data_sets, single = _data_sets(sections, name)
    natives = _native.fit(data_sets, method, defaults, chosen, samples, seed, confidence, attitude_error, threads)
    for message, failed in _native.fit_messages(natives):
        warnings.warn(message, FitWarning if failed else InputWarning, stacklevel=2)
    results = [Result(r) for r in natives]
    return results[0] if single and len(results) == 1 else results


def to_json(results: Result | Sequence[Result]) -> str:
    """The JSON document of ``strain fit --format json`` for these results."""
    if isinstance(results, Result):
        results = [results]
    return _native.json_text([r._native for r in results])


# ---------------------------------------------------------------------------
# Synthesis.


def _numbers(name: str, value: Any, count: int, expected: str) -> list[float]:
    try:
        values = [float(v) for v in value]
    except (TypeError, ValueError):
        raise ValueError(f"{name}: {expected} expected, not {value!r}") from None
    if len(values) != count or not all(math.isfinite(v) for v in values):
        raise ValueError(f"{name}: {expected} expected, not {value!r}")
    return values


def _in_range(name: str, what: str, value: float, low: float, high: float) -> None:
    if not low <= value <= high:
        raise ValueError(f"{name}: {what} {value:g} is outside {low:g}-{high:g}")


def cut(
    ellipsoid: Sequence[float],
    attitude: Sequence[float],
    planes: Sequence[Sequence[float]] | None = None,
    random_planes: int | None = None,
    noise: Mapping[str, float] | Sequence[float] | None = None,
    seed: int = 1,
    sets: int | None = None,
    as_frame: bool = False,
):
    """The sections that planes cut from a known ellipsoid, as ``strain cut``.

    ``ellipsoid``: the lengths (X, Y, Z), X >= Y >= Z > 0, any scale.
    ``attitude``: (dip direction, dip, rake) of the principal plane holding
    X and Y and of X within it, as ``fit`` reports them. ``planes``: the
    planes as (dip, dip direction) pairs, or ``random_planes`` so many with
    poles uniform on the sphere. ``noise``: standard deviations
    ``{"ratio": fraction of the ratio, at most 1, "rake": degrees, at most
    90}`` (or a pair), which the error columns then hold. ``seed`` seeds the
    random planes and the noise; ``sets`` data sets are cut (each from its
    own stream, as ``strain cut --sets``). A plane given (or drawn) twice, and fewer than
    three distinct planes, are an InputWarning, as strain cut warns of them.

    Returns the (N, 6) array of the sections (a list of arrays with
    ``sets``), every value as the data file holds it (six decimals), or
    with ``as_frame`` a DataFrame with the CSV column names (and a set
    column with ``sets``).
    """
    lengths = _numbers("ellipsoid", ellipsoid, 3, "three lengths (X, Y, Z)")
    if not all(v > 0 for v in lengths):
        raise ValueError(f"ellipsoid: the lengths must be above 0, not {ellipsoid!r}")
    if lengths[0] < lengths[1] or lengths[1] < lengths[2]:
        raise ValueError("ellipsoid: the lengths must be in the order X >= Y >= Z")
    if not lengths[0] / lengths[2] < 99999.0:
        raise ValueError("ellipsoid: X/Z must be below 99999, the largest ratio the data file holds")
    a = _numbers("attitude", attitude, 3, "(dip direction, dip, rake of X)")
    _in_range("attitude", "the dip direction", a[0], 0, 360)
    _in_range("attitude", "the dip", a[1], 0, 90)
    _in_range("attitude", "the rake", a[2], 0, 180)
    if (planes is None) == (random_planes is None):
        raise ValueError("planes: give either planes or random_planes")
    given = []
    if planes is not None:
        for plane in planes:
            p = _numbers("planes", plane, 2, "a plane (dip, dip direction)")
            _in_range("planes", "the dip", p[0], 0, 90)
            _in_range("planes", "the dip direction", p[1], 0, 360)
            given.append((p[0], p[1]))
        if not given:
            raise ValueError("planes: at least one plane expected")
    count = len(given) if planes is not None else _whole("random_planes", random_planes, 1, 2**31 - 1)  # any number, as CSV holds
    ratio_noise, rake_noise = 0.0, 0.0
    if noise is not None:
        if isinstance(noise, Mapping):
            unknown = set(noise) - {"ratio", "rake"}
            if unknown:
                raise ValueError(f"noise: the keys ratio and rake expected, not {', '.join(map(str, unknown))}")
            ratio_noise, rake_noise = float(noise.get("ratio", 0.0)), float(noise.get("rake", 0.0))
        else:
            ratio_noise, rake_noise = _numbers("noise", noise, 2, "(ratio fraction, rake degrees)")
        if not (ratio_noise >= 0 and rake_noise >= 0 and math.isfinite(ratio_noise) and math.isfinite(rake_noise)):
            raise ValueError("noise: standard deviations of at least 0 expected")
        _in_range("noise", "ratio", ratio_noise, 0, _native.MAX_NOISE[0])
        _in_range("noise", "rake", rake_noise, 0, _native.MAX_NOISE[1])
    seed = _whole("seed", seed, 0, 2**64 - 1)
    k = 1 if sets is None else _whole("sets", sets, 1, 999)
    cut_sets, warned = _native.cut(lengths, a, given, 0 if planes is not None else count, (ratio_noise, rake_noise), k,
                                   seed)
    for warning in warned:
        warnings.warn(f"strain: warning: {warning}", InputWarning, stacklevel=2)
    arrays = [cut_sets[i] for i in range(k)]
    if as_frame:
        pd = _pandas()

        frames = []
        for i, array in enumerate(arrays):
            frame = pd.DataFrame(array, columns=list(COLUMNS))
            if sets is not None:
                frame.insert(0, "set", i + 1)
            frames.append(frame)
        return pd.concat(frames, ignore_index=True)
    return arrays[0] if sets is None else arrays


from . import plot  # noqa: E402  (the plots use the types above)
