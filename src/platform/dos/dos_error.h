#pragma once

#include <stdexcept>
#include <string>

namespace dos {

// A caller learns of a failure three ways: every call returns its ErrorCode (0 or the positive DOS code);
// a failing File, MkDir, RmDir, Erase or ChDir call also leaves it as the pending I/O result (IOResult),
// finds and stamps do not; only Check raises a code as the IoError exception.
enum ErrorCode : int {
  kOk = 0,
  kInvalidFunction = 1,  // the medium has no such call
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,
  kNoMoreFiles = 18,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kHostDiskFull = 39,  // the host's disk beneath an image drive cannot take the image's bytes
  kReadBeyondEof = 100,
  kDiskFull = 101,
  kFileNotOpen = 103,
  kInvalidNumericInput = 106,
  kAlreadyExists = 183,
};

// The run time's text for an I/O error code: "File not found", ..., else "I/O error %d".
// kHostDiskFull names the host folder that NoteHostDiskFull named last.
std::string IoErrorText(int code);
// An image drive whose host disk is full names the folder of its image, as the user knows
// it, before it gives kHostDiskFull.
void NoteHostDiskFull(std::string folder);

// The run-time I/O error: raised where a failed file operation is not checked on the spot.
class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);
  int Code() const { return code_; }

 private:
  int code_;
};

// Raises the run-time I/O error for a non-zero code.
void Check(int code);

// The pending I/O result: every failing operation of this layer leaves its code here;
// reading it clears it.
ErrorCode IOResult();
void SetPendingIoResult(ErrorCode code);

}  // namespace dos
