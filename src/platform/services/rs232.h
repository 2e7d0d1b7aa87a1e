// SPDX-License-Identifier: GPL-3.0-or-later
// Serial-port services on COM port numbers 1..255, with negative error codes for every failure.
// All calls for a port come from one thread, the one that opened it: the user-interface thread,
// or a QThread of its own (kvor-ctl runs one per port). The receive callback runs on that
// thread, inside RunUserInterface or ProcessSystemEvents, or inside ComWaitForInput. Threads that
// use different port numbers may call at the same time; two threads never use the same port. A line
// object made on a thread other than the application's is deleted when that thread ends.
//
// A port is a local serial device, or a serial port on a device server that the port map
// names as "tcp://HOST:PORT" or "rfc2217://HOST:PORT" (com_port_map.h). Both kinds take the
// same calls with the same time-outs and error codes; a connection that drops is reported like
// a device that vanished (GetComLineError).
#pragma once

#include <cstddef>

enum Rs232Error {
    RS232_UNKNOWN_SYSTEM_ERROR = -1,
    RS232_INVALID_PORT_NUMBER = -2,
    RS232_PORT_NOT_OPEN = -3,
    RS232_UNKNOWN_IO_ERROR = -4,
    RS232_NO_SERIAL_PORT_FOUND = -6, // the device does not exist
    RS232_CANNOT_OPEN_PORT = -7,     // it exists but cannot be opened (busy, permissions)
    RS232_INVALID_PARAMETER = -13,
    RS232_TIMEOUT = -99,
};

// Event bits that reach a receive callback.
inline constexpr int LWRS_RXFLAG = 0x0001;
inline constexpr int LWRS_TXEMPTY = 0x0004;
inline constexpr int LWRS_ERR = 0x0002;
inline constexpr int LWRS_RECEIVE = 0x8000; // at least the notify count of bytes is queued

using ComCallbackPtr = void (*)(int port, int eventMask, void* callbackData);

// Opens `port` on `deviceName`, or on what the port map names for it when that is empty. On a
// network port the connection and, for rfc2217://, the telnet negotiation that sets the
// remote line each wait at most the default time-out of 1.5 s; its input queue holds at most
// `inputQueueSize` bytes (4096 when 0), further bytes wait in the network.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
// Queues `count` bytes and pushes them out; returns the number of bytes written or an error.
int ComWrt(int port, const char* buffer, int count);
// Reads up to `count` bytes, waiting at most the port's time-out for them; returns the number
// read or an error.
int ComRd(int port, char* buffer, int count);
int GetInQLen(int port);
// Blocks the calling thread, without processing any event, until `count` bytes are queued, the
// receive callback has run, the line fails or is closed, or `maxSeconds` have passed. The
// port's receive callback (installed with LWRS_RECEIVE) runs inside it, on this thread, as it
// does from the event loop: once per notify count queued, again while more is due. For a thread
// that waits for its line without an event loop (a plain std::thread has none). Returns the
// bytes queued when it ends (after the receive callback ran: those the line has taken in, the
// driver not asked), RS232_TIMEOUT when the time passed with neither the count nor a
// callback, RS232_PORT_NOT_OPEN once the line was lost (or the port is not open), or
// RS232_INVALID_PARAMETER (count below 1, maxSeconds not within 0..3600; 0 only serves what is
// due).
int ComWaitForInput(int port, int count, double maxSeconds);
// Asks the port to wake event processing only once `count` bytes are queued (0: no count of
// its own; the receive callback's notify count still applies, and the smaller of the two when
// both are set), so that a wait for a whole answer costs one wake-up, not one per byte. Fewer
// bytes are still counted by GetInQLen and read by ComRd. Reset by every open.
int SetComWakeCount(int port, int count);
int FlushInQ(int port);
int FlushOutQ(int port);
// FlushOutQ and FlushInQ at once, in one request to the driver where it takes both together.
int FlushInAndOutQ(int port);
int SetComTime(int port, double timeoutSeconds);
int SetCTSMode(int port, int mode);
// mask 0 (and no callback) removes the callback.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData);
// The callbackData of the receive callback installed on the open `port`; null when the port is
// not open or has no callback.
void* GetComCallbackData(int port);

// Why the last OpenComConfig on a port failed, so that the user can be told what to do about
// it; COM_OPEN_OK after a successful open or before any.
enum ComOpenFailure {
    COM_OPEN_OK = 0,
    COM_OPEN_NO_DEVICE,          // no such device
    COM_OPEN_NO_PERMISSION,      // the device exists, but this user may not read and write it
    COM_OPEN_IN_USE,             // another program has it open or locked
    COM_OPEN_OTHER_FAILURE,      // a bad port number or setting, or the driver refused
    COM_OPEN_BAD_ADDRESS,        // a network entry that is not tcp:// or rfc2217://HOST:PORT
    COM_OPEN_NO_CONNECTION,      // the host is unknown, unreachable or refuses the connection
    COM_OPEN_NO_COM_PORT_OPTION, // the server refuses the COM-port option (RFC 2217)
    COM_OPEN_NO_ANSWER,          // the server never finished the telnet negotiation
};
int GetComOpenFailure(int port);
// Writes a sentence on why the last OpenComConfig on `port` failed into `text` (cut to fit
// `size`), naming the device or address, e.g. "rfc2217://192.0.2.10:4001 refuses the COM-port
// option (RFC 2217)"; empty after a successful open or before any. 0, or
// RS232_INVALID_PORT_NUMBER.
int GetComOpenFailureText(int port, char* text, std::size_t size);

// 1 when the speed of the line behind `port` can be set from here, 0 when it cannot: a plain
// TCP connection (tcp://) carries bytes only, the remote port keeps the speed it was set to.
// For a port that is not open, what its port map entry names; RS232_INVALID_PORT_NUMBER for a
// bad number.
int ComCanSetBaudRate(int port);

// The latency timer of the USB-serial adapter behind the open `port`, in milliseconds, as the
// system showed it when the port was opened (usb_adapter_latency.h); -1 when not known (no
// such adapter, a network port). RS232_INVALID_PORT_NUMBER, RS232_PORT_NOT_OPEN.
int GetComUsbLatency(int port);
// 1 when the driver of the open `port` took the request for low latency made at the open, 0
// when it refused it (a pty, a driver without it, no permission) or the port is a network
// port. RS232_INVALID_PORT_NUMBER, RS232_PORT_NOT_OPEN.
int GetComLowLatency(int port);

// Writes the device path `port` was last opened on into `device` (cut to fit `size`). Kept after
// the port is closed, so that a port closed by a line failure can be named even when its number
// maps to another device by then. 0 on success; RS232_INVALID_PORT_NUMBER, or
// RS232_PORT_NOT_OPEN when the port was never opened.
int GetComDevice(int port, char* device, std::size_t size);

// The last line error reported by the driver for a port that was closed because of it
// (a device that vanished, a dropped line); 0 when none.
int GetComLineError(int port);

// 1 when `device` (a device path, or a tcp:// or rfc2217:// address) looks ready to be opened
// again: a device path that exists, or an address whose server accepted a connection. Never
// waits: for an address it answers from the last connection attempt that ended and starts the
// next one in the background, so it is meant to be asked again and again (once a second). An
// accepting server is told once, with no attempt running, so that the caller's open is the
// only connection the server sees; the question after it starts the next attempt.
int ComDeviceReady(const char* device);

// Sees the traffic of every port as it passes these services, for a line monitor. While none
// is installed (the default) the services only test a pointer. It is called on the thread that
// uses the port; a tap that serves ports used on several threads guards its own state.
class ComTap {
  public:
    virtual ~ComTap() = default;
    // `device` was opened as `port`.
    virtual void comOpened(int port, const char* device) = 0;
    // The port was closed by CloseCom (lost false) or because its line failed (lost true).
    virtual void comClosed(int port, bool lost) = 0;
    // Bytes ComWrt wrote, and bytes ComRd read.
    virtual void comWritten(int port, const char* bytes, int count) = 0;
    virtual void comRead(int port, const char* bytes, int count) = 0;
    // Bytes FlushInQ discarded: the first `count` of them are in `bytes` (at most a queue's
    // worth), `total` says how many went.
    virtual void comInputFlushed(int port, const char* bytes, int count, int total) = 0;
};
// Installs `tap` (null removes it). The caller keeps it alive while installed.
void SetComTap(ComTap* tap);
