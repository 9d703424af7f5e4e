"""Type hints of sectionalstrain.plot."""

import os
from collections.abc import Sequence
from typing import Literal

from . import Result

class Svg(str):
    def _repr_svg_(self) -> str: ...

def stereonet(result: Result, path: str | os.PathLike[str] | None = ..., grid: bool = ..., dpi: int = ...) -> Svg: ...
def flinn(results: Result | Sequence[Result], path: str | os.PathLike[str] | None = ..., log: bool = ...,
          dpi: int = ..., labels: Literal["auto", "all", "none"] = ...,
          group: Literal["file", "set"] = ...) -> Svg: ...
def nadai(results: Result | Sequence[Result], path: str | os.PathLike[str] | None = ..., dpi: int = ...,
          labels: Literal["auto", "all", "none"] = ..., group: Literal["file", "set"] = ...) -> Svg: ...
