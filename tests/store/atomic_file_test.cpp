// Atomic replacement and copying of files: the new bytes arrive whole or not at all, and the
// file keeps what the user set on it (permission bits, the symbolic link it is reached by).

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "store/atomic_file.h"
#include "store/reason_text.h"
#include "support/scratch_directory.h"

namespace velmoro::store {
namespace {

namespace fs = std::filesystem;

using test_support::FileSizeLimit;
using testing::HasSubstr;

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file exists.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the caller's next step. An existing file is truncated and keeps its mode.
    std::ofstream(path, std::ios::binary) << bytes;
}

// stat follows symbolic links, so a link reports the mode of the file it leads to. The mask drops
// the file type but keeps the setuid, setgid and sticky bits: 0100640 becomes 0640.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class AtomicFileTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = scratch_.path(); }

    /// The names in `directory`: a temporary file left behind shows up here.
    static std::set<std::string> names_in(const fs::path& directory) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-atomic"};
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
    const fs::path target = dir_ / "bot_config.toml";
    // The old text is longer than the new one, so overwriting in place without truncating would
    // leave a visible tail.
    put(target, "[bot]\nqq = 1  # an old, longer text than the new one\n");
    write_file_atomically(target, "[bot]\nqq = 2\n");
    EXPECT_EQ(contents(target), "[bot]\nqq = 2\n");
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"bot_config.toml"});

    write_file_atomically(target, "");
    EXPECT_EQ(contents(target), "");
}

TEST_F(AtomicFileTest, NewFileGetsTheUsualModeUnderTheUmask) {
    // The expected mode is 0666 without the bits of the mask: 022 leaves 0644 and 077 leaves 0600.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}}) {
        // The umask belongs to the whole process, so it is put back before the expectation and the
        // next round.
        const mode_t saved = ::umask(mask);
        // The mask is printed in decimal (022 gives new-18.toml), which still gives each round a
        // name of its own, so the file really is new.
        const fs::path target = dir_ / ("new-" + std::to_string(mask) + ".toml");
        write_file_atomically(target, "a = 1\n");
        ::umask(saved);
        EXPECT_EQ(mode_of(target), expected) << "umask " << std::oct << mask;
    }
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsPermissionBits) {
    // 02750 carries the setgid bit, which a copy of only the lower nine bits would lose.
    for (const mode_t mode : {0600, 0640, 0755, 02750}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        const fs::path target = dir_ / ("kept-" + std::to_string(mode) + ".toml");
        put(target, "old\n");
        // chmod is not subject to the umask, so the file has exactly this mode whatever
        // environment the test runs in.
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        write_file_atomically(target, "new\n");
        EXPECT_EQ(mode_of(target), mode);
        EXPECT_EQ(contents(target), "new\n");
    }
}

TEST_F(AtomicFileTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "real");
    const fs::path real = dir_ / "real" / "bot_config.toml";
    const fs::path link = dir_ / "config" / "bot_config.toml";
    struct Case {
        const char* name;
        std::function<void()> make_link;
        bool target_exists;
    };
    // A relative link is resolved from the directory that holds it, here config, and not from the
    // working directory. In the chain case the write has to pass through middle.toml to reach the
    // real file.
    const Case cases[] = {
        {"absolute", [&] { fs::create_symlink(real, link); }, true},
        {"relative", [&] { fs::create_symlink("../real/bot_config.toml", link); }, true},
        {"chain",
         [&] {
             fs::create_symlink("../real/bot_config.toml", dir_ / "config" / "middle.toml");
             fs::create_symlink("middle.toml", link);
         },
         true},
        {"dangling", [&] { fs::create_symlink("../real/bot_config.toml", link); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove deletes a link itself, never its target, and accepts a missing path, so each
        // case starts clean whatever the previous one left. Removing the real file too is what
        // makes the last link dangle.
        fs::remove(link);
        fs::remove(dir_ / "config" / "middle.toml");
        fs::remove(real);
        if (c.target_exists) {
            put(real, "old\n");
            ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
        }
        c.make_link();
        // This is the text stored in the link, one step only: the chain case gives middle.toml.
        // Comparing it afterwards shows that the link was not rewritten to a resolved path.
        const fs::path link_text = fs::read_symlink(link);

        write_file_atomically(link, "new\n");

        // read_symlink throws on anything but a link, so this case ends here and the others still
        // run.
        if (!fs::is_symlink(link)) {
            ADD_FAILURE() << "the link itself was replaced";
            continue;
        }
        EXPECT_EQ(fs::read_symlink(link), link_text);
        EXPECT_EQ(contents(real), "new\n");
        if (c.target_exists) {
            EXPECT_EQ(mode_of(real), 0640u);
        }
        EXPECT_EQ(names_in(dir_ / "real"), std::set<std::string>{"bot_config.toml"});
    }
}

TEST_F(AtomicFileTest, LinkLoopIsRefused) {
    const fs::path link = dir_ / "bot_config.toml";
    // The link names itself, so following it never reaches a file and the system answers ELOOP.
    fs::create_symlink("bot_config.toml", link);
    try {
        write_file_atomically(link, "new\n");
        FAIL() << "a link to itself was written through";
    } catch (const StoreError& e) {
        // The error names the path the caller passed.
        EXPECT_EQ(std::string(e.what()), link.string() + ": " + system_reason(ELOOP));
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// Each case makes a write fail at another step; the error names the file and the system's
// reason, the old file (if any) is whole, and no temporary file is left behind.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileWhole) {
    const std::string old_text = "[bot]\nqq = 123456\n";
    // 1 MiB, sixteen times the 64 KiB limit set below, so the write is cut off part-way and not at
    // its first byte.
    const std::string big_text(1 << 20, 'x');
    struct Case {
        const char* name;
        fs::path target;
        int error;
        std::function<void()> write;
    };
    // This becomes a regular file below; using it as a parent directory in a path gives ENOTDIR.
    const fs::path blocked = dir_ / "blocked";
    const Case cases[] = {
        {"the target is a directory", dir_ / "is_dir", EISDIR,
         [&] { write_file_atomically(dir_ / "is_dir", old_text); }},
        {"a directory on the way is a file", blocked / "bot_config.toml", ENOTDIR,
         [&] { write_file_atomically(blocked / "bot_config.toml", old_text); }},
        {"the disk fills while writing", dir_ / "full.toml", EFBIG,
         [&] {
             // The limit object lives only inside this lambda, so it is destroyed before the
             // checks that follow, also when the write throws.
             const FileSizeLimit limit(64 * 1024);
             write_file_atomically(dir_ / "full.toml", big_text);
         }},
    };
    fs::create_directory(dir_ / "is_dir");
    put(dir_ / "is_dir" / "inside", old_text);
    put(blocked, old_text);
    put(dir_ / "full.toml", old_text);
    // Taken once all the fixtures are in place. The table above holds only paths and closures, so
    // it could be built before the files existed.
    const std::set<std::string> before = names_in(dir_);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.write();
            ADD_FAILURE() << "the write did not fail";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), c.target.string() + ": " + system_reason(c.error));
        }
        // Compared after each case, so a leftover temporary file is reported under the case that
        // made it.
        EXPECT_EQ(names_in(dir_), before);
    }
    EXPECT_EQ(contents(blocked), old_text);
    EXPECT_EQ(contents(dir_ / "full.toml"), old_text);
    EXPECT_EQ(contents(dir_ / "is_dir" / "inside"), old_text);
}

/// Runs `body` in a child process that has given up root (as CI runs as root, for whom
/// permission bits do not count) and returns the child's exit status and what it wrote to the
/// descriptor `body` is given.
std::pair<int, std::string> in_unprivileged_child(const std::function<int(int out)>& body) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {-1, {}};
    }
    const pid_t child = ::fork();
    // The child leaves only through _exit, which runs no destructors or exit handlers, so the
    // fixture it inherited from the parent is not torn down twice. For the same reason body must
    // catch its own exceptions.
    if (child == 0) {
        ::close(pipe_fds[0]);
        constexpr uid_t NOBODY = 65534;
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. A process that is not root keeps its own user.
        if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            ::_exit(3);
        }
        ::_exit(body(pipe_fds[1]));
    }
    ::close(pipe_fds[1]);
    std::string written;
    char buffer[512];
    // Read until end of file before waiting: a child that fills the pipe would block, and waiting
    // for it first would then never end. End of file comes only because the parent has closed its
    // own copy of the write end.
    for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, written};
}

/// The description `action` fails with when run unprivileged, or nothing.
std::optional<std::string> failure_as_unprivileged_user(const std::function<void()>& action) {
    // Statuses of the child: 0 when a StoreError was caught and its whole text sent, 1 when the
    // action succeeded, 2 for any other exception, 3 when dropping root or sending the text
    // failed.
    const auto [status, message] = in_unprivileged_child([&](int out) {
        try {
            action();
        } catch (const StoreError& e) {
            const std::string text = e.what();
            return ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                               : 3;
        } catch (...) {
            return 2;
        }
        return 1;
    });
    // An unexpected status fails the test here, since the empty result returned for it looks the
    // same as an action that succeeded.
    EXPECT_TRUE(status == 0 || status == 1) << "child status " << status;
    if (status == 0) {
        return message;
    }
    return std::nullopt;
}

TEST_F(AtomicFileTest, ReadOnlyFileOrDirectoryIsNotReplaced) {
    // The unprivileged child must be able to pass through this directory; otherwise EACCES would
    // come from the way there and not from the modes under test.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    struct Case {
        const char* name;
        mode_t dir_mode;
        mode_t file_mode;
    };
    // Each case withholds one permission only. With 0777 and 0444 the directory would allow a
    // rename, so the refusal has to come from the file's own mode; with 0555 and 0666 it is the
    // directory that refuses.
    const Case cases[] = {{"read-only file", 0777, 0444}, {"read-only directory", 0555, 0666}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir_ / c.name;
        const fs::path target = sub / "bot_config.toml";
        fs::create_directory(sub);
        put(target, "old\n");
        ASSERT_EQ(::chmod(target.c_str(), c.file_mode), 0);
        // The directory's mode comes last, because with 0555 an ordinary user could no longer
        // create the file in it.
        ASSERT_EQ(::chmod(sub.c_str(), c.dir_mode), 0);

        const auto failure =
            failure_as_unprivileged_user([&] { write_file_atomically(target, "new\n"); });

        if (!failure) {
            ADD_FAILURE() << "the write went through";
            continue;
        }
        EXPECT_EQ(*failure, target.string() + ": " + system_reason(EACCES));
        EXPECT_EQ(contents(target), "old\n");
        EXPECT_EQ(names_in(sub), std::set<std::string>{"bot_config.toml"});
    }
}

std::pair<uid_t, gid_t> owner_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_uid, info.st_gid};
}

/// What `action` printed on standard output when run unprivileged.
std::string console_as_unprivileged_user(const std::function<void()>& action) {
    const auto [status, console] = in_unprivileged_child([&](int out) {
        // Descriptor 1 now leads to the pipe, so what the action prints reaches the parent and not
        // the test's own output.
        if (::dup2(out, STDOUT_FILENO) < 0) {
            return 3;
        }
        try {
            action();
        } catch (...) {
            return 2;
        }
        // _exit does not flush stream buffers, so without this the printed text could be lost.
        std::cout.flush();
        return 0;
    });
    EXPECT_EQ(status, 0);
    return console;
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsOwnerAndGroupWherePermitted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    // The second half writes as an unprivileged user, who needs write permission on the directory
    // to put a new file there.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    const fs::path target = dir_ / "bot_config.toml";

    // Root edits the bot user's file: it stays the bot user's.
    put(target, "old\n");
    // Numeric ids need no matching accounts, so these work on any machine.
    ASSERT_EQ(::chown(target.c_str(), 4321, 8765), 0);
    // Nothing may be printed when the owner could be kept; the message is for the case where it
    // could not.
    testing::internal::CaptureStdout();
    write_file_atomically(target, "new\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(owner_of(target), (std::pair<uid_t, gid_t>{4321, 8765}));
    EXPECT_EQ(contents(target), "new\n");

    // Someone else who may write it but not give it away: written all the same, and told.
    ASSERT_EQ(::chown(target.c_str(), 0, 0), 0);
    // The file belongs to root now, so only the bits for others let the child write it.
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const std::string console =
        console_as_unprivileged_user([&] { write_file_atomically(target, "newer\n"); });
    EXPECT_EQ(console, "保留文件所有者失败: " + target.string() +
                           " (原所有者 0:0): " + system_reason(EPERM) + "\n");
    EXPECT_EQ(contents(target), "newer\n");
    // The file now belongs to the child's user and group, as a newly created one does, while its
    // mode below is still the old one.
    EXPECT_EQ(owner_of(target), (std::pair<uid_t, gid_t>{65534, 65534}));
    EXPECT_EQ(mode_of(target), 0666);
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"bot_config.toml"});
}

/// The test process's own mount namespace, so that the small file systems mounted below are
/// seen by nobody else and vanish with the process whatever happens.
bool in_private_mount_namespace() {
    // The static runs this once per process and later calls reuse the answer. The order matters:
    // the mount change is made only after unshare succeeded, so it never touches the original
    // namespace. Marking everything private keeps the mounts made below from spreading back to it.
    static const bool entered = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// A real full disk and a real read-only file system: small tmpfs mounts, where the kernel
// itself refuses the write (root can write through permission bits but not through these).
class MountedFileSystemTest : public AtomicFileTest {
  protected:
    void SetUp() override {
        AtomicFileTest::SetUp();
        if (!in_private_mount_namespace()) {
            GTEST_SKIP() << "cannot mount here: " << system_reason(errno);
        }
        mount_ = dir_ / "mnt";
        fs::create_directory(mount_);
        ASSERT_EQ(::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=64k"), 0)
            << system_reason(errno);
        // Set as soon as the mount exists, because TearDown runs even when SetUp was skipped or
        // failed and must unmount only what was mounted.
        mounted_ = true;
        target_ = mount_ / "bot_config.toml";
        put(target_, old_text_);
    }
    void TearDown() override {
        if (mounted_) {
            ::umount2(mount_.c_str(), MNT_DETACH);
        }
        AtomicFileTest::TearDown();
    }

    // Expects the write to fail with the given errno, the old text to be intact and no temporary
    // file to remain.
    void expect_refused(const std::string& bytes, int error) {
        try {
            write_file_atomically(target_, bytes);
            ADD_FAILURE() << "the write did not fail";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), target_.string() + ": " + system_reason(error));
        }
        EXPECT_EQ(contents(target_), old_text_);
        EXPECT_EQ(names_in(mount_), std::set<std::string>{"bot_config.toml"});
    }

    const std::string old_text_ = "[bot]\nqq = 123456\n";
    fs::path mount_;
    fs::path target_;
    bool mounted_ = false;
};

TEST_F(MountedFileSystemTest, FullDiskLeavesTheOldFileWhole) {
    // 1 MiB cannot fit into the 64 KiB tmpfs, so the kernel reports ENOSPC.
    expect_refused(std::string(1 << 20, 'x'), ENOSPC);
}

TEST_F(MountedFileSystemTest, ReadOnlyFileSystemLeavesTheOldFileWhole) {
    // Remounted only now, since SetUp had to write the old file while the mount still accepted
    // writes.
    ASSERT_EQ(::mount(nullptr, mount_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << system_reason(errno);
    expect_refused("new\n", EROFS);
}

TEST_F(AtomicFileTest, CopyTakesBytesModeAndModificationTime) {
    const fs::path source = dir_ / "bot_config_20250314_093005.toml.bak";
    const fs::path target = dir_ / "bot_config.toml";
    const std::string bytes = std::string("# 备份\n[bot]\nqq = 1\n\xff\x00 raw", 20);
    put(source, bytes);
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
    // 400 days back, far enough that the time of the copy itself cannot be mistaken for it.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(source, old_time);
    put(target, "old\n");
    // Differs from the source's 0640, so the result shows that a copy takes the source's mode,
    // where a plain write keeps the target's.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);

    copy_file_atomically(source, target);

    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(fs::last_write_time(target), old_time);
    EXPECT_EQ(contents(source), bytes);
    EXPECT_EQ(names_in(dir_),
              (std::set<std::string>{source.filename().string(), "bot_config.toml"}));
}

TEST_F(AtomicFileTest, CopyRefusesOneFileUnderTwoNamesAndMissingSources) {
    const fs::path file = dir_ / "bot_config.toml";
    put(file, "keep me\n");
    // A hard link has a different path but the same inode, so comparing the paths as text would
    // not catch it; the symbolic link below tests the same for a target reached indirectly.
    fs::create_hard_link(file, dir_ / "hard.toml");
    fs::create_symlink("bot_config.toml", dir_ / "soft.toml");
    struct Case {
        fs::path source;
        fs::path target;
        std::string description;
    };
    const Case cases[] = {
        {file, file, file.string() + " 与 " + file.string() + " 是同一个文件"},
        {dir_ / "hard.toml", file,
         (dir_ / "hard.toml").string() + " 与 " + file.string() + " 是同一个文件"},
        {file, dir_ / "soft.toml",
         file.string() + " 与 " + (dir_ / "soft.toml").string() + " 是同一个文件"},
        {dir_ / "missing.toml", file,
         (dir_ / "missing.toml").string() + ": " + system_reason(ENOENT)},
        // An import from a FIFO or a device would block or never end.
        {dir_ / "fifo", file, (dir_ / "fifo").string() + ": 不是普通文件（是命名管道）"},
        {"/dev/zero", file, "/dev/zero: 不是普通文件（是设备文件）"},
    };
    // Must exist before the loop; the table above only names it.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        try {
            copy_file_atomically(c.source, c.target);
            ADD_FAILURE() << "the copy went through";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), c.description);
        }
        // Checked after each refusal, since every target here is this file or a link to it.
        EXPECT_EQ(contents(file), "keep me\n");
        EXPECT_TRUE(fs::is_symlink(dir_ / "soft.toml"));
    }
    EXPECT_EQ(names_in(dir_),
              (std::set<std::string>{"bot_config.toml", "fifo", "hard.toml", "soft.toml"}));
}

// A write killed part-way leaves its temporary file; the next write to the same place removes
// it, but never one that a writer still running (another editor) holds, nor a file that only
// looks like one of ours.
TEST_F(AtomicFileTest, NextWriteRemovesStaleTemporariesOnly) {
    const fs::path target = dir_ / "bot_config.toml";
    put(target, "[bot]\nqq = 1\n");
    // The form that counts as ours is a dot, the target's name, .tmp- and six letters or digits.
    // In the list below, ab is too short and Ab3x_9 has the right length but contains an
    // underscore.
    const std::string stale = ".bot_config.toml.tmp-Ab3xY9";
    const std::string held = ".bot_config.toml.tmp-Zz9Qq1";
    const std::set<std::string> not_ours = {
        ".other.toml.tmp-Ab3xY9",      // another target's
        ".bot_config.toml.tmp-ab",     // not our suffix
        "bot_config.toml.tmp-Ab3xY9",  // not hidden
        ".bot_config.toml.tmp-Ab3x_9",
    };
    put(dir_ / stale, "half a save");
    put(dir_ / held, "a save in progress");
    for (const std::string& name : not_ours) {
        put(dir_ / name, "someone else's");
    }
    // A live writer's lock, as another editor's write takes it.
    const int writer = ::open((dir_ / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // A flock belongs to the open file description, so it also conflicts with a separate open of
    // the same file within this process; no second process is needed to play the other writer.
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

    write_file_atomically(target, "[bot]\nqq = 2\n");

    // Only the stale file is gone: the locked one and the look-alikes remain.
    std::set<std::string> expected = not_ours;
    expected.insert("bot_config.toml");
    expected.insert(held);
    EXPECT_EQ(names_in(dir_), expected);
    EXPECT_EQ(contents(dir_ / held), "a save in progress");
    ::close(writer);

    // Closing the descriptor released the lock, so the file that was spared before now counts as
    // stale and this write removes it.
    write_file_atomically(target, "[bot]\nqq = 3\n");
    expected.erase(held);
    EXPECT_EQ(names_in(dir_), expected);
    EXPECT_EQ(contents(target), "[bot]\nqq = 3\n");
}

}  // namespace
}  // namespace velmoro::store
