// SPDX-License-Identifier: GPL-3.0-or-later
// The latency timer of a USB-serial adapter: the common adapters hold received bytes until a
// USB packet is full or this timer runs out, so a short answer waits for it. Linux shows the
// timer as `latency_timer` under the tty's device in sysfs.
#pragma once

// The latency timer in milliseconds of the adapter behind `device` (a device path, or a link
// to one such as /dev/serial/by-id/...); -1 when the system shows none (not such an adapter,
// not Linux, unreadable).
int UsbAdapterLatencyMs(const char* device);

// The directory where the system shows its devices, "/sys" unless set; tests give a scratch
// tree holding class/tty/NAME/device/latency_timer. Null restores it.
void SetSysfsRoot(const char* directory);
