#pragma once
// The exit statuses of every quorvane-cli command: one list for the whole tool,
// named in every command's help and in the man page.

namespace quorvane {

enum ExitStatus : int {
    Done = 0,
    BadArguments = 1,     // an option or argument is wrong, or names what the file does not have
    ConnectionFailed = 2, // the port (or the broker) cannot be opened, or was lost
    FileFailed = 3,       // a file cannot be read or written
    InputRejected = 4,    // lines without the recording layout skipped, not a recording, no usable sample
    DownloadFailed = 5,   // no datalogger image arrived, or it was short, malformed or live readings
};

} // namespace quorvane
