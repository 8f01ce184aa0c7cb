"""A file system that ignores letter case in any script, for tests.

Usage: /usr/bin/python3 casefold_fs.py BACKING MOUNT

Mounts at MOUNT a passthrough of the folder BACKING in which names that are
equal once case-folded (str.casefold: "Ä" and "ä", "ß" and "SS") name one
entry, which keeps the spelling it was created with, as on exFAT, SMB or a
case-folding ext4. Files keep their inode numbers (use_ino), so that two
names of one file are seen to be one. Runs in the foreground until
unmounted; needs Debian's python3-fusepy and the right to mount (root).
"""
import errno
import os
import sys

import fusepy


class CaseFolding(fusepy.Operations):
    use_ns = True  # times in nanoseconds, as the backing folder has them

    def __init__(self, backing):
        self.backing = backing

    def _real(self, path):
        """The backing path of `path`, each existing part in its own spelling."""
        real = self.backing
        for part in path.split('/'):
            if not part:
                continue
            spelling = part
            try:
                entries = os.listdir(real)
            except OSError:
                entries = []
            if part not in entries:
                key = part.casefold()
                spelling = next((e for e in entries if e.casefold() == key), part)
            real = os.path.join(real, spelling)
        return real

    def __call__(self, operation, path, *args):
        if not hasattr(self, operation):
            raise fusepy.FuseOSError(errno.ENOSYS)
        try:
            return getattr(self, operation)(path, *args)
        except OSError as error:
            raise fusepy.FuseOSError(error.errno or errno.EIO)

    def getattr(self, path, fh=None):
        st = os.lstat(self._real(path)) if fh is None else os.fstat(fh)
        attrs = {key: getattr(st, key) for key in
                 ('st_mode', 'st_ino', 'st_nlink', 'st_uid', 'st_gid', 'st_size')}
        attrs.update(st_atime=st.st_atime_ns, st_mtime=st.st_mtime_ns, st_ctime=st.st_ctime_ns)
        return attrs

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._real(path))

    def access(self, path, mode):
        if not os.access(self._real(path), mode):
            raise fusepy.FuseOSError(errno.EACCES)

    def chmod(self, path, mode):
        os.chmod(self._real(path), mode)

    def chown(self, path, uid, gid):
        os.lchown(self._real(path), uid, gid)

    def truncate(self, path, length, fh=None):
        os.truncate(self._real(path) if fh is None else fh, length)

    def utimens(self, path, times=None):
        os.utime(self._real(path), ns=times, follow_symlinks=False)

    def mkdir(self, path, mode):
        os.mkdir(self._real(path), mode)

    def rmdir(self, path):
        os.rmdir(self._real(path))

    def unlink(self, path):
        os.unlink(self._real(path))

    def rename(self, old, new):
        os.rename(self._real(old), self._real(new))

    def link(self, target, source):
        os.link(self._real(source), self._real(target))

    def open(self, path, flags):
        return os.open(self._real(path), flags & ~os.O_CREAT)

    def create(self, path, mode, fi=None):
        return os.open(self._real(path), os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        os.fsync(fh)

    def fsyncdir(self, path, datasync, fh):
        return 0

    def release(self, path, fh):
        os.close(fh)

    def statfs(self, path):
        st = os.statvfs(self._real(path))
        return {key: getattr(st, key) for key in
                ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree', 'f_files',
                 'f_flag', 'f_frsize', 'f_namemax')}


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    # Nothing cached: every name is looked up anew, as the tests rename
    # files under names that differ in case alone.
    fusepy.FUSE(CaseFolding(os.path.abspath(sys.argv[1])), sys.argv[2], foreground=True,
                nothreads=True, use_ino=True, entry_timeout=0, attr_timeout=0,
                negative_timeout=0)
