/*
 * Launches the server program in an emptied data folder and learns its address from what it
 * prints. Start polls the output file until the address appears, the process ends or the time runs
 * out, and only the first case fills url_, so Url() is meaningful only after Start returned true.
 */
#include "game/testing/ServerProcess.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vex::test {

bool ServerProcess::Start(const std::string& program, const std::string& dataDir, double timeScale,
                          std::string& error, double seconds) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ostringstream scale;
    scale << timeScale;
    // Port 0 lets the system pick a free port, which is why the address must be read back from the
    // output.
    std::vector<std::string> args{program, "--listen", "127.0.0.1:0", "--data", dataDir, "--time-scale", scale.str()};
    args.insert(args.end(), flags.begin(), flags.end());
    if (!process_.Start(args, {}, dataDir + "-out.txt", error))
        return false;
    // "vexmora-server: listening on ws://127.0.0.1:PORT/vex-ws (data in DIR)"
    const std::string marker = "listening on ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(process_.OutputPath());
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find(marker);
            if (at == std::string::npos) continue;
            const size_t from = at + marker.size();
            const size_t to = line.find(' ', from);
            url_ = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
            return true;
        }
        // A process that has ended stops the wait at once instead of using up the remaining time.
        if (!process_.Running()) {
            error = "the server ended before it listened:\n" + process_.OutputTail();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "the server did not say where it listens within " + std::to_string(int(seconds)) + " s:\n" +
            process_.OutputTail();
    return false;
}

}  // namespace vex::test
