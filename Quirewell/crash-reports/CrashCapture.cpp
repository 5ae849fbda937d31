#include "Quirewell/crash-reports/CrashCapture.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <filesystem>
#include <memory>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <typeinfo>
#include <ucontext.h>
#include <vector>

#include "Quirewell/crash-reports/CrashLogWriter.h"

namespace quirewell::CrashCapture {
namespace {

constexpr int caught[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Published once made and never freed: a handler may be reading an older one.
std::atomic<const CrashLogTexts*> published{nullptr};
CrashIdentity installedIdentity;
// Set by whichever of the handlers writes first; the abort that follows a
// terminate, or a second crashing thread, writes nothing more.
std::atomic<bool> logWritten{false};

constexpr size_t frameCapacity = CrashLogWriter::maxFrames + 32;
void* frameBuffer[frameCapacity];
constexpr size_t alternateStackBytes = 128 * 1024;
alignas(16) char alternateStack[alternateStackBytes];
// Once set, every thread started gets an alternate stack of its own.
std::atomic<bool> handlersInstalled{false};

uintptr_t faultingAddress(const void* context) {
    if (!context) return 0;
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(machine->pc);
#else
    (void)machine;
    return 0;
#endif
}

// Records the crash once; the frames start at the faulting instruction when the
// handler's own frames can be told apart.
void record(const char* type, const char* signal, const void* context) {
    if (logWritten.exchange(true)) return;
    const CrashLogTexts* texts = published.load();
    if (!texts) return;
    const int count = backtrace(frameBuffer, static_cast<int>(frameCapacity));
    int first = 0;
    if (const uintptr_t pc = faultingAddress(context))
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<uintptr_t>(frameBuffer[i]) == pc) {
                first = i;
                break;
            }
    CrashLogWriter::write(*texts, type, signal, frameBuffer + first, static_cast<size_t>(count - first));
}

void onSignal(int signal, siginfo_t* info, void* context) {
    record(CrashLogWriter::codeName(signal, info ? info->si_code : 0), CrashLogWriter::signalName(signal), context);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void onTerminate() {
    const char* type = "std::terminate";
    char* demangled = nullptr;
    if (const std::type_info* thrown = abi::__cxa_current_exception_type()) {
        int status = 0;
        demangled = abi::__cxa_demangle(thrown->name(), nullptr, nullptr, &status);
        type = demangled && status == 0 ? demangled : thrown->name();
    }
    record(type, "SIGABRT", nullptr);
    std::free(demangled);
    std::abort();
}

bool makeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return chmod(folder.c_str(), 0700) == 0;
}

// The alternate stack of a thread other than the main one, taken down when the
// thread ends. A thread that already has one (a sanitizer's) keeps it.
struct ThreadStack {
    void* memory = nullptr;
    ~ThreadStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, alternateStackBytes);
    }
};
thread_local ThreadStack threadStack;

void giveThreadAnAlternateStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    void* memory = mmap(nullptr, alternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                        -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackBytes;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, alternateStackBytes);
        return;
    }
    threadStack.memory = memory;
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* startWithAlternateStack(void* raw) {
    const ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    giveThreadAnAlternateStack();
    return start.routine(start.argument);
}

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateThread systemCreateThread() {
    static const auto next = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}

void installHandlers() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : caught) sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
    handlersInstalled.store(true);
}

}  // namespace

bool install(const CrashIdentity& identity) {
    // The first call loads the unwinder, so the handler never loads code.
    backtrace(frameBuffer, static_cast<int>(frameCapacity));
    installedIdentity = identity;
    auto texts = std::make_unique<const CrashLogTexts>(
        CrashLogTexts::make(identity, SystemFacts::current(), LoadedImages::current()));
    const bool folders = makeFolder(texts->folder) && makeFolder(texts->retiredFolder);
    if (folders) published.store(texts.release());
    installHandlers();
    return folders;
}

void refreshImages() {
    if (!published.load()) return;
    // A handler on another thread may still be reading the texts replaced, so
    // they are never freed; they stay listed here rather than unreachable. The
    // list itself is never destroyed, so it still holds them after exit begins.
    static auto& replaced = *new std::vector<const CrashLogTexts*>;
    replaced.push_back(published.exchange(new CrashLogTexts(
        CrashLogTexts::make(installedIdentity, SystemFacts::current(), LoadedImages::current()))));
}

}  // namespace quirewell::CrashCapture

// A stack overflow can only be caught on an alternate stack, and each thread
// needs its own. Every thread of the process, whoever starts it (the thread
// pools, the libraries), is created here: this definition in the executable
// comes before the C library's, which does the work.
extern "C" int pthread_create(pthread_t* __restrict thread, const pthread_attr_t* __restrict attributes,
                              void* (*routine)(void*), void* __restrict argument) noexcept {
    using namespace quirewell::CrashCapture;
    const CreateThread create = systemCreateThread();
    if (!create) return EAGAIN;
    if (!handlersInstalled.load()) return create(thread, attributes, routine, argument);
    auto* start = new (std::nothrow) ThreadStart{routine, argument};
    if (!start) return create(thread, attributes, routine, argument);
    const int result = create(thread, attributes, startWithAlternateStack, start);
    if (result != 0) delete start;
    return result;
}
