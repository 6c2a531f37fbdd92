// first-frame-probe COMMAND [ARGUMENTS...]: starts the command and prints the milliseconds from
// its launch until the X screen shows its first drawn frame, then stops it. "Drawn" is judged on
// the screen itself, the same way for any program: at least a tenth of a grid of sample points
// differs from the screen before the launch, with at least three different colours among them
// (a newly mapped window filled with its plain background colour is not a drawn frame yet). The
// screen is read through shared memory (MIT-SHM) about every millisecond.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

namespace {
constexpr int Step = 16;  // one sample every 16 pixels both ways
constexpr double TimeoutSeconds = 20.0;

class ScreenReader {
public:
    explicit ScreenReader(Display* display) : display_(display) {
        const int screen = DefaultScreen(display);
        width_ = DisplayWidth(display, screen);
        height_ = DisplayHeight(display, screen);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                 nullptr, &shm_, width_, height_);
        if (!image_) return;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        attached_ = XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~ScreenReader() {
        if (attached_) XShmDetach(display_, &shm_);
        if (image_) {
            shmdt(shm_.shmaddr);
            image_->data = nullptr;
            XDestroyImage(image_);
        }
    }
    bool Ready() const { return image_ && attached_; }

    // The sample grid of the screen as it is now.
    std::vector<unsigned long> Samples() {
        std::vector<unsigned long> samples;
        if (!XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes)) return samples;
        for (int y = Step / 2; y < height_; y += Step) {
            for (int x = Step / 2; x < width_; x += Step) samples.push_back(XGetPixel(image_, x, y));
        }
        return samples;
    }

private:
    Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
    int width_ = 0;
    int height_ = 0;
};

bool Drawn(const std::vector<unsigned long>& before, const std::vector<unsigned long>& now) {
    if (now.size() != before.size()) return false;
    size_t changed = 0;
    std::set<unsigned long> colours;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == before[i]) continue;
        ++changed;
        if (colours.size() < 3) colours.insert(now[i]);
    }
    return changed * 10 >= now.size() && colours.size() >= 3;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first-frame-probe COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "first-frame-probe: needs an X display with MIT-SHM\n");
        return 2;
    }
    int status = 1;
    {
        ScreenReader reader(display);
        const std::vector<unsigned long> before = reader.Samples();
        if (!reader.Ready() || before.empty()) {
            std::fprintf(stderr, "first-frame-probe: cannot read the screen\n");
            return 2;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            execvp(argv[1], argv + 1);
            std::perror("first-frame-probe: cannot start the command");
            _exit(127);
        }
        setpgid(child, child);  // both sides: whichever runs first
        for (;;) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (Drawn(before, reader.Samples())) {
                std::printf("%.0f\n", elapsed * 1000.0);
                status = 0;
                break;
            }
            if (elapsed > TimeoutSeconds || waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "first-frame-probe: no frame was drawn\n");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(-child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    return status;
}
