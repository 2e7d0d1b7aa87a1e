# SPDX-License-Identifier: GPL-3.0-or-later
"""Type stubs of the Python module kvor (the K-VOR-QX-DU sensor library), for editors."""
from typing import Callable, List, Optional

class Error(Exception): ...
class UsageError(Error): ...
class NoAnswerError(Error): ...
class WrongAnswerError(Error): ...
class FileError(Error): ...
class PortError(Error): ...

class Identification:
    firmware: str
    software_version: int
    ccd_type: int
    ccd_max_pixel: int
    ccd_virtual_pixel: int
    ccd_sub_pixel: int
    hardware_type: int
    adc_max: int
    served: bool
    def __getitem__(self, name: str) -> object: ...

class Frame:
    master: int
    slave: int
    value: int
    value_mm: float
    max: int
    min: int
    time_s: float

class Sensor:
    port_name: str
    def __init__(self, port: str, baud: int = 115200) -> None: ...
    def __enter__(self) -> "Sensor": ...
    def __exit__(self, *args: object) -> None: ...
    def close(self) -> None: ...
    def identify(self) -> Identification: ...
    def run(
        self,
        *,
        count: Optional[int] = None,
        seconds: Optional[float] = None,
        callback: Optional[Callable[[Frame], object]] = None,
    ) -> List[Frame]: ...
    def set_baud(self, baud: int) -> None: ...
