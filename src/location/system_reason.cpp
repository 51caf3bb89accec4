#include "location/system_reason.h"

// The Chinese words for the system's errors, with the system's own English after them.

#include <cstring>
#include <string>
#include <string_view>

namespace velmoro::location {

namespace {

struct ErrnoWords {
    int error;
    std::string_view words;
};

// Every errno that the calls the store makes (open, read, write, fsync, close, rename, stat,
// mkdir, readlink, fchmod, futimens, opendir, getcwd) can give on Linux, with those network
// and FUSE file systems add.
constexpr ErrnoWords ERRNO_WORDS[] = {
    {EPERM, "不允许的操作"},
    {ENOENT, "文件不存在"},
    {EINTR, "操作被中断"},
    {EIO, "读写设备时出错"},
    {ENXIO, "设备或地址不存在"},
    {EBADF, "文件描述符无效"},
    {EAGAIN, "资源暂时不可用"},
    {ENOMEM, "内存不足"},
    {EACCES, "没有权限"},
    {EFAULT, "地址无效"},
    {EBUSY, "设备或资源正忙"},
    {EEXIST, "文件已存在"},
    {EXDEV, "不能跨文件系统移动文件"},
    {ENODEV, "设备不存在"},
    {ENOTDIR, "不是一个目录"},
    {EISDIR, "是一个目录"},
    {EINVAL, "参数无效"},
    {ENFILE, "系统打开的文件过多"},
    {EMFILE, "本程序打开的文件过多"},
    {ETXTBSY, "文件正在运行，不能写入"},
    {EFBIG, "文件过大"},
    {ENOSPC, "磁盘空间不足"},
    {EROFS, "只读文件系统"},
    {EMLINK, "链接数过多"},
    {ERANGE, "结果超出范围"},
    {ENAMETOOLONG, "文件名过长"},
    {ENOLCK, "没有可用的文件锁"},
    {ENOSYS, "系统不支持此功能"},
    {ENOTEMPTY, "目录不为空"},
    {ELOOP, "符号链接层数过多"},
    {EOVERFLOW, "数值超出范围"},
    {EOPNOTSUPP, "不支持此操作"},
    {ENOTCONN, "连接已断开"},
    {ETIMEDOUT, "连接超时"},
    {ESTALE, "网络文件已失效"},
    {EUCLEAN, "文件系统需要修复"},
    {ENOMEDIUM, "没有插入存储介质"},
    {EREMOTEIO, "远程读写出错"},
    {EDQUOT, "超出磁盘配额"},
};

/// The system's English for `error`, the same in every locale: what the user searches the web
/// for, and what a Chinese locale's strerror would have translated already.
std::string english_words(int error) {
    if (const char* words = ::strerrordesc_np(error)) {
        return words;
    }
    return std::generic_category().message(error);
}

}  // namespace

std::string system_reason(int error) {
    std::string text;
    for (const ErrnoWords& words : ERRNO_WORDS) {
        if (words.error == error) {
            text = words.words;
            break;
        }
    }
    if (text.empty()) {
        text = "系统错误 " + std::to_string(error);
    }
    return text + " (" + english_words(error) + ")";
}

std::string system_reason(const std::error_code& error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return system_reason(error.value());
    }
    return "系统错误 (" + error.message() + ")";
}

}  // namespace velmoro::location
