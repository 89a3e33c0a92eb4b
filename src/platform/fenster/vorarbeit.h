#pragma once
// Work of a program's start that the main thread need not do itself, done in
// a thread of its own while the main thread builds the application and its
// first windows. The results stay with the libraries for the run; nothing
// is handed over. The thread is waited for at the end of the object's scope
// at the latest.
//
//   TVorarbeit schriften(SchriftkonfigurationLaden);   // before the QApplication
//   QApplication app(argc, argv);
//   TVorarbeit bildmodule(BildmoduleLaden);
//   ...
//   schriften.Abwarten();                              // before the first text
#include <functional>
#include <thread>

namespace orvo {

class TVorarbeit {
public:
    explicit TVorarbeit(std::function<void()> arbeit);
    ~TVorarbeit();
    TVorarbeit(const TVorarbeit &) = delete;
    TVorarbeit &operator=(const TVorarbeit &) = delete;

    // Waits until the work is done.
    void Abwarten();

private:
    std::thread m_faden;
};

// The system's font configuration: fontconfig reads and parses a few dozen
// files at every start, and the first text a window shows waits for it. Wait
// for it before the first text: a second reading by the main thread would do
// the same work again.
void SchriftkonfigurationLaden();
// The image format modules: the first icon a window shows asks each of them
// whether it reads its file, loading them all. Needs the QApplication.
void BildmoduleLaden();

} // namespace orvo
