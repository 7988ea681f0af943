#pragma once
// While a FilePermissionsHold lives, file permissions hold for this thread even
// when the tests run as root: the capabilities that let root read and write any
// file are set aside, and given back when it goes.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace duvo::test {

class FilePermissionsHold {
public:
    FilePermissionsHold() {
        if (geteuid() != 0) return;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~FilePermissionsHold() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    FilePermissionsHold(const FilePermissionsHold &) = delete;
    FilePermissionsHold &operator=(const FilePermissionsHold &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

}  // namespace duvo::test
