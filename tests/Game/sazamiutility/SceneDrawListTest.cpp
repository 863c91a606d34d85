/*
 * Checks the order of a scene's draw list and which of its nodes a tagged draw picks. Nodes are
 * appended and then sorted by priority. For the tag tests the elements are drawn on a recording
 * device, and the vertex buffers seen in the recorded calls are turned back into element names.
 */
#include "Game/sazamiutility/SceneDrawList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneDeviceTest.h"

namespace {

TEST(SceneDrawListTest, EqualPrioritiesKeepTheirOrderAndLowerOnesComeFirst)
{
    CReanderSet objects[4];
    // Sorting must be stable: -1 moves to the front, and the three objects with priority 2 stay in
    // the order 0, 1, 3.
    const int priorities[] = {2, 2, -1, 2};
    SceneDrawList list;
    for (int i = 0; i < 4; ++i) {
        objects[i].priority = priorities[i];
        AppendDrawNode(list, &objects[i]);
    }
    SortDrawList(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].object, &objects[2]);
    EXPECT_EQ(list[1].object, &objects[0]);
    EXPECT_EQ(list[2].object, &objects[1]);
    EXPECT_EQ(list[3].object, &objects[3]);
    RemoveDrawNode(list, &objects[0]);
    // Removing a node closes the gap without disturbing the others, so objects[1] moves up.
    EXPECT_EQ(list[1].object, &objects[1]);
}

// One triangle per element, each element with its name.
class TaggedDrawTest : public SceneDeviceTest {
protected:
    void SetUp() override
    {
        SceneDeviceTest::SetUp();
        const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const WORD indices[] = {0, 1, 2};
        // Each element gets its own vertex buffer although the corners are equal, because the
        // buffer is what identifies the element in the recording.
        for (size_t i = 0; i < std::size(names); ++i) {
            elements[i].SetName(names[i]);
            ASSERT_EQ(elements[i].Prepare(1, D3DFVF_XYZ, D3DFMT_INDEX16), 1);
            ASSERT_EQ(elements[i].SetVertices(device.Get(), 3, reinterpret_cast<const BYTE*>(corners)), 1);
            ASSERT_EQ(elements[i].SetSubset(device.Get(), 0, 1, indices, nullptr, nullptr), 1);
            objects[i].element = &elements[i];
            // The list stores the object's address; the objects are members of the fixture and
            // live as long as the list.
            AppendDrawNode(list, &objects[i]);
        }
    }
    // The names of the elements drawn for the tag.
    std::vector<std::string> Drawn(LPCSTR tag, BOOL culled)
    {
        device->BeginScene();
        D3D9RecordCalls(device.Get(), true);
        DWORD count = 0;
        EXPECT_EQ(DrawSceneNodesTagged(list, tag, culled, TRUE, nullptr, &count), S_OK);
        std::vector<std::string> drawn;
        // A set stream source means an element is being drawn. Calls with a null buffer are
        // skipped, and setting the same buffer twice in a row counts once.
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Get()))
            if (call.kind == D3D9CallKind::SetStreamSource && call.object)
                for (size_t i = 0; i < std::size(names); ++i)
                    if (call.object == elements[i].VertexBuffer() && (drawn.empty() || drawn.back() != names[i]))
                        drawn.push_back(names[i]);
        D3D9RecordCalls(device.Get(), false);
        device->EndScene();
        return drawn;
    }

    // "sea<ab>" guards against matching only the start of a tag, and "sea<>" against treating
    // empty brackets as a tag.
    const char* names[6] = {"sea<a>", "sea<ab>", "sea", "sea<>", "\x83\x3c\x82\xa0<a>", "land<a"};
    CRenderElementEx elements[6];
    CReanderSet objects[6];
    SceneDrawList list;
};

TEST_F(TaggedDrawTest, ATagDrawsTheElementsThatCarryItAndNoOthers)
{
    // The trail byte 0x3C of a double-byte character opens no tag; an unclosed tag runs to the end.
    const std::vector<std::string> tagged = {"sea<a>", "\x83\x3c\x82\xa0<a>", "land<a"};
    EXPECT_EQ(Drawn("a", FALSE), tagged);
    EXPECT_EQ(Drawn("a", TRUE), tagged);
    // A null tag picks the elements without one, and empty brackets count as none. "sea<ab>"
    // appears in neither list, since it carries a different tag.
    EXPECT_EQ(Drawn(nullptr, FALSE), (std::vector<std::string>{"sea", "sea<>"}));
}

}  // namespace
