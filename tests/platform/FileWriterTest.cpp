// The writer's holds: what a launch or a frame asks for waits, and each file
// is written once, with its newest content, in the order of the newest
// requests; an Unheld stretch writes at once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/FileWriter.h"

namespace Tarvic::Platform {
namespace {

// Runs each write at once and keeps what was written, in order.
class RecordingWriter final : public FileWriter {
public:
    void DeliverFinished() override {}
    void Flush() override {}
    std::vector<std::string> written;

protected:
    void Write(const std::filesystem::path& target, Job job, Done done) override {
        // The job hands its content back through the failure's text.
        Failure content;
        const bool ok = job(content);
        written.push_back(target.string() + "=" + content.text);
        if (done)
            done(ok, {});
    }
};

// A write of `content` to `file`, counting its outcome in `told`.
void Put(FileWriter& writer, const std::string& file, std::string content, int* told = nullptr) {
    writer.Submit(
        file,
        [content = std::move(content)](Failure& out) {
            out.text = content;
            return true;
        },
        [told](bool, const Failure&) {
            if (told != nullptr)
                ++*told;
        });
}

TEST(FileWriterTest, WithoutAHoldEveryWriteGoesOutAtOnce) {
    RecordingWriter writer;
    Put(writer, "save", "1");
    Put(writer, "save", "2");
    EXPECT_EQ(writer.written, (std::vector<std::string>{"save=1", "save=2"}));
}

TEST(FileWriterTest, AHoldWritesEachFileOnceWithItsNewestContentWhenTheLastHoldCloses) {
    RecordingWriter writer;
    int toldOld = 0;
    int toldNew = 0;
    writer.Hold();
    Put(writer, "save", "1", &toldOld);
    Put(writer, "settings", "a");
    writer.Hold();  // a frame's inside a launch's
    Put(writer, "save", "2", &toldNew);
    writer.Release();
    EXPECT_TRUE(writer.written.empty()) << "the outer hold still waits";
    Put(writer, "schedule", "x");
    writer.Release();
    // The save's newest request came after the settings': it goes after them.
    EXPECT_EQ(writer.written, (std::vector<std::string>{"settings=a", "save=2", "schedule=x"}));
    EXPECT_EQ(toldOld, 0) << "a replaced write is never told, as a queued one is not";
    EXPECT_EQ(toldNew, 1);
    EXPECT_FALSE(writer.Holding());
    writer.Release();  // one release too many changes nothing
    Put(writer, "save", "3");
    EXPECT_EQ(writer.written.back(), "save=3");
}

TEST(FileWriterTest, AnUnheldStretchHandsOverWhatWaitedAndWritesAtOnceThenHoldsAgain) {
    RecordingWriter writer;
    writer.Hold();
    Put(writer, "save", "quit");
    {
        const FileWriter::Unheld unheld(writer);
        EXPECT_EQ(writer.written, std::vector<std::string>{"save=quit"});
        Put(writer, "settings", "import");
        EXPECT_EQ(writer.written.back(), "settings=import");
    }
    EXPECT_TRUE(writer.Holding());
    Put(writer, "save", "new world");
    EXPECT_EQ(writer.written.size(), 2u);
    writer.Release();
    EXPECT_EQ(writer.written.back(), "save=new world");
}

}  // namespace
}  // namespace Tarvic::Platform
