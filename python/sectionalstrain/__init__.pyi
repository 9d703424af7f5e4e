"""Type hints of sectionalstrain (see the module's docstrings)."""

import os
from collections.abc import Iterator, Mapping, Sequence
from typing import Any, Literal, NamedTuple, overload

import numpy as np
import numpy.typing as npt

from . import plot as plot

COLUMNS: tuple[str, str, str, str, str, str]
MAX_SAMPLES: int

class Problem(NamedTuple):
    file: str
    line: int
    severity: Literal["warning", "error"]
    what: str
    message: str

class InputWarning(UserWarning): ...
class FitWarning(UserWarning): ...

class InputError(ValueError):
    problems: list[Problem]
    def __init__(self, problems: Sequence[Problem]) -> None: ...

class DataSet:
    @property
    def file(self) -> str: ...
    @property
    def set(self) -> int: ...
    @property
    def label(self) -> str | None: ...
    @property
    def line(self) -> int: ...
    @property
    def sections(self) -> npt.NDArray[np.float64]: ...
    @property
    def lines(self) -> npt.NDArray[np.int64]: ...
    def __len__(self) -> int: ...
    def to_frame(self) -> Any: ...

class Record(Mapping[str, Any]):
    def __getattr__(self, name: str) -> Any: ...
    def __getitem__(self, key: str) -> Any: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def to_dict(self) -> dict[str, Any]: ...

class Result:
    file: str
    set: int
    label: str | None
    line: int
    status: str  # "analysed", "notEllipsoid", "notConverged", "notAnalysed", ...
    reason: str | None
    warnings: list[Record]  # each with line and message
    axes: Record | None
    principalPlane: Record | None
    rake: float | None
    shape: Record | None
    fit: Record | None
    errors: Record | None
    legacy: Record | None
    tensor: npt.NDArray[np.float64] | None
    def __getattr__(self, name: str) -> Any: ...  # a key the JSON document gains
    @property
    def sections(self) -> Record: ...
    @property
    def misfit(self) -> Record | None: ...
    @property
    def data_set(self) -> DataSet: ...
    def to_dict(self) -> dict[str, Any]: ...
    def to_json(self) -> str: ...
    def text(self) -> str: ...
    def _repr_html_(self) -> str: ...

_Sections = npt.ArrayLike | DataSet | Any  # an (N, 6) array, a DataSet or a DataFrame
_Method = Literal["maximum-likelihood", "legacy"]
_DefaultErrors = Mapping[str, float] | Sequence[float] | None
_Errors = Literal["trials", "monte-carlo"] | None

@overload
def read(path_or_text: str | os.PathLike[str] | bytes, format: Literal["auto", "sfd", "csv"] = ...,
         as_frame: Literal[False] = ..., delimiter: Literal["auto", "comma", "semicolon", "tab"] = ...,
         implied_decimals: bool = ...) -> list[DataSet]: ...
@overload
def read(path_or_text: str | os.PathLike[str] | bytes, format: Literal["auto", "sfd", "csv"] = ...,
         *, as_frame: Literal[True], delimiter: Literal["auto", "comma", "semicolon", "tab"] = ...,
         implied_decimals: bool = ...) -> Any: ...

@overload
def fit(sections: npt.NDArray[Any] | DataSet, method: _Method = ..., errors: _Errors = ...,
        samples: int | None = ..., seed: int | None = ..., confidence: float | None = ...,
        attitude_error: float | None = ..., threads: int | None = ..., name: str | None = ...,
        default_errors: _DefaultErrors = ...) -> Result: ...
@overload
def fit(sections: Sequence[npt.NDArray[Any] | DataSet | Any], method: _Method = ..., errors: _Errors = ...,
        samples: int | None = ..., seed: int | None = ..., confidence: float | None = ...,
        attitude_error: float | None = ..., threads: int | None = ..., name: str | None = ...,
        default_errors: _DefaultErrors = ...) -> list[Result]: ...
@overload
def fit(sections: Any, method: _Method = ..., errors: _Errors = ..., samples: int | None = ...,
        seed: int | None = ..., confidence: float | None = ..., attitude_error: float | None = ...,
        threads: int | None = ..., name: str | None = ...,
        default_errors: _DefaultErrors = ...) -> Result | list[Result]: ...

def to_json(results: Result | Sequence[Result]) -> str: ...

@overload
def cut(ellipsoid: Sequence[float], attitude: Sequence[float], planes: Sequence[Sequence[float]] | None = ...,
        random_planes: int | None = ..., noise: Mapping[str, float] | Sequence[float] | None = ...,
        seed: int = ..., sets: None = ..., as_frame: Literal[False] = ...) -> npt.NDArray[np.float64]: ...
@overload
def cut(ellipsoid: Sequence[float], attitude: Sequence[float], planes: Sequence[Sequence[float]] | None = ...,
        random_planes: int | None = ..., noise: Mapping[str, float] | Sequence[float] | None = ...,
        seed: int = ..., *, sets: int, as_frame: Literal[False] = ...) -> list[npt.NDArray[np.float64]]: ...
@overload
def cut(ellipsoid: Sequence[float], attitude: Sequence[float], planes: Sequence[Sequence[float]] | None = ...,
        random_planes: int | None = ..., noise: Mapping[str, float] | Sequence[float] | None = ...,
        seed: int = ..., sets: int | None = ..., *, as_frame: Literal[True]) -> Any: ...
