// Runs a large, changing task tree through the controller and checks every
// frame's move, draw and release orders against a plain model of the rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "support/TaskTreeTest.h"

namespace {

enum class ActionKind { AddChild, AddTop, EndTask, TogglePause, SetVisible, SetDrPrio };

// Which fields count depends on the kind. The additions fill both priorities and draws, SetDrPrio
// fills drPrio, and SetVisible fills visible. The rest are pushed as 0 or false and are not read
// on replay.
struct Action {
    ActionKind kind;
    int target;  // the new task for the additions
    DWORD mvPrio;
    DWORD drPrio;
    bool draws;
    bool visible;
};

// One run of one task, with its changes in the order they were made. The order matters on replay,
// since a later change can undo an earlier one in the same run.
struct ModelVisit {
    int id;
    std::vector<Action> actions;
};

struct ModelTask {
    DWORD mvPrio = 0;
    DWORD drPrio = 0;
    DWORD flags = 0;
    // -1 marks a top-level task, whose siblings are then the list top and not some task's
    // children.
    int parent = -1;
    std::vector<int> children;
    bool draws = false;
    // Kept apart from draws, because a drawing task leaves the ring at the visit that finds it
    // ended, before it is released.
    bool inRing = false;
};

// The constructor makes this entry first, so Create hands out ids from 1 up. The root is not put
// into live, so no random pick, release or live count includes it.
constexpr int ROOT = 0;

// The rules of the controller over plain vectors.
class Model {
public:
    Model()
    {
        tasks.emplace_back();
        tasks[ROOT].flags = TASK_FLAG_ACTIVE;
    }

    // The id is the index in tasks. Entries stay there after a release, so an id is not used twice
    // and tasks.size() counts the tasks ever made, plus the root.
    int Create(DWORD mvPrio, DWORD drPrio, bool draws)
    {
        const int id = static_cast<int>(tasks.size());
        tasks.push_back(ModelTask{mvPrio, drPrio, 0, -1, {}, draws, false});
        livePosition[id] = live.size();
        live.push_back(id);
        return id;
    }
    // Registered and shown, as the tests' tasks are.
    void Add(int parent, int id)
    {
        ModelTask& task = tasks[id];
        task.flags |= TASK_FLAG_ACTIVE | TASK_FLAG_NEW | TASK_FLAG_VISIBLE;
        if (parent < 0) {
            InsertByKey(top, id, [this](int other) { return tasks[other].mvPrio; });
        } else {
            task.parent = parent;
            tasks[parent].children.push_back(id);
        }
        // A task without a draw function stays out of the ring, even though it carries a draw
        // priority.
        if (task.draws) {
            InsertByKey(ring, id, [this](int other) { return tasks[other].drPrio; });
            task.inRing = true;
        }
    }

    // Moves come first, then draws, then releases. Both later steps read the flags as the last
    // move left them, so a task ended by a later one is neither drawn nor kept.
    void Frame(unsigned frame)
    {
        visits.clear();
        draws.clear();
        releases.clear();
        Visit(ROOT, frame);
        // The successor of a top-level task is taken before its visit.
        for (size_t position = 0; position < top.size();) {
            // Example: top is [a, b] and a adds c with a lower priority, which gives [c, a, b].
            // Position 0 now holds c, and the scan below walks on to b at 2, so a is not visited
            // twice. A task inserted between a and b is passed over in this frame.
            const int next = position + 1 < top.size() ? top[position + 1] : -1;
            Visit(top[position], frame);
            if (next < 0)
                break;
            // This ends because nothing leaves top during the moves; releases wait for
            // ReleaseEnded.
            while (top[position] != next)
                ++position;
        }
        // Ending a task clears its visible flag, so an ended task that is still in the ring is not
        // drawn.
        for (const int id : ring) {
            if ((tasks[id].flags & TASK_FLAG_VISIBLE) && !(tasks[id].flags & TASK_FLAG_PAUSED))
                draws.push_back(id);
        }
        // Ended tasks leave live here, so the loop below clears the new flag on the survivors.
        // Those added in this frame can run from the next one on.
        ReleaseEnded();
        for (const int id : live)
            tasks[id].flags &= ~TASK_FLAG_NEW;
    }

    std::deque<ModelTask> tasks;
    std::vector<int> top;
    std::vector<int> ring;
    std::vector<int> live;
    std::vector<ModelVisit> visits;
    std::vector<int> draws;
    std::vector<int> releases;

private:
    // Keeps a list sorted by key, with equal keys in order of insertion: upper_bound finds the
    // first larger key. Example: into priorities 3, 5, 5, 8 a new 5 goes to index 3, behind the
    // older fives. The key of id must have its final value before the call.
    template <class Key>
    static void InsertByKey(std::vector<int>& list, int id, Key key)
    {
        const auto position = std::upper_bound(list.begin(), list.end(), key(id),
                                               [&key](DWORD value, int other) { return value < key(other); });
        list.insert(position, id);
    }

    bool Active(int id) const { return tasks[id].flags & TASK_FLAG_ACTIVE; }

    // Harmless for a task outside the ring, so Visit and Release can both call it for the same
    // task.
    void LeaveRing(int id)
    {
        if (tasks[id].inRing)
            ring.erase(std::find(ring.begin(), ring.end(), id));
        tasks[id].inRing = false;
    }

    // Runs the task if its flags allow, then goes through its children whatever happened to the
    // task itself. A paused or new parent therefore doesn't hold back its children.
    void Visit(int id, unsigned frame)
    {
        const DWORD flags = tasks[id].flags;
        if (!(flags & TASK_FLAG_NEW) && !(flags & TASK_FLAG_PAUSED) && (flags & TASK_FLAG_ACTIVE))
            Run(id, frame);
        // Active is asked again here, not taken from the copied flags, because Run may have just
        // ended this very task.
        if (!Active(id) && id != ROOT) {
            LeaveRing(id);
            // The end is passed down one level, and the recursion below carries it further. The
            // whole subtree of an ended task thus goes inactive within one frame, before its
            // members get to run.
            for (const int child : tasks[id].children) {
                if (Active(child))
                    tasks[child].flags = 0;
            }
        }
        for (size_t i = 0; i < tasks[id].children.size(); ++i)
            Visit(tasks[id].children[i], frame);
    }

    // What the task does when it runs: a few random changes to the tree.
    void Run(int id, unsigned frame)
    {
        // The seed depends on frame and id alone, so a task's random numbers don't shift when
        // other tasks draw more or fewer. Example: frame 2, id 3 gives 15838 + 314187 + 1 =
        // 330026.
        std::mt19937 random(frame * 7919u + static_cast<unsigned>(id) * 104729u + 1u);
        // The argument is in thousandths: chance(15) holds in about 1.5 % of the runs.
        const auto chance = [&random](int perMille) { return static_cast<int>(random() % 1000) < perMille; };
        // The pick may be a task already ended in this frame but not yet released, so changes to
        // ended tasks get tested too.
        const auto other = [this, &random] { return live[random() % live.size()]; };
        ModelVisit visit{id, {}};
        const auto add = [&](int parent) {
            // Separate statements fix the order of the random calls, which argument lists would
            // leave open. The values are stored in the action so that the replay needs no random
            // numbers of its own.
            const DWORD mvPrio = random() % 8;
            const DWORD drPrio = random() % 16;
            const bool draws = random() % 5 != 0;
            const int created = Create(mvPrio, drPrio, draws);
            Add(parent, created);
            visit.actions.push_back({parent < 0 ? ActionKind::AddTop : ActionKind::AddChild, created, mvPrio, drPrio,
                                     draws, true});
        };
        // The root adds 18 tasks a frame and returns before the random endings, which keeps the
        // tree supplied while other tasks die.
        if (id == ROOT) {
            for (int i = 0; i < 15; ++i)
                add(-1);
            for (int i = 0; i < 3; ++i)
                add(ROOT);
            visits.push_back(std::move(visit));
            return;
        }
        if (chance(15))
            add(id);
        if (chance(10))
            add(-1);
        // The action is recorded even if the task is not in the ring. The controller's call must
        // then leave the draw order alone as well.
        if (chance(10)) {
            const DWORD drPrio = random() % 16;
            if (Active(id) && tasks[id].inRing) {
                // The task has to leave before its key changes, or the binary search would run
                // over an unsorted list. Coming back, it goes behind its equals, even if the
                // priority is the same as before.
                LeaveRing(id);
                tasks[id].drPrio = drPrio;
                InsertByKey(ring, id, [this](int task) { return tasks[task].drPrio; });
                tasks[id].inRing = true;
            }
            visit.actions.push_back({ActionKind::SetDrPrio, id, 0, drPrio, false, false});
        }
        if (chance(6)) {
            const int target = other();
            if (target != ROOT) {
                tasks[target].flags ^= TASK_FLAG_PAUSED;
                visit.actions.push_back({ActionKind::TogglePause, target, 0, 0, false, false});
            }
        }
        if (chance(6)) {
            const int target = other();
            if (target != ROOT) {
                const bool visible = !(tasks[target].flags & TASK_FLAG_VISIBLE);
                // Showing also activates, so a task ended earlier in this frame comes back to life
                // if it has not been released. If it had already left the ring, it does not return
                // there and stays undrawn.
                if (visible)
                    tasks[target].flags |= TASK_FLAG_ACTIVE | TASK_FLAG_VISIBLE;
                else
                    tasks[target].flags &= ~TASK_FLAG_VISIBLE;
                visit.actions.push_back({ActionKind::SetVisible, target, 0, 0, false, visible});
            }
        }
        // ROOT means nobody here. The second chance is drawn after the first fails, so a run ends
        // its own task in 2 % of the cases and a random one in about 1.2 %.
        const int ended = chance(20) ? id : chance(12) ? other() : ROOT;
        if (ended != ROOT) {
            // This drops the new, paused and visible flags too. The task stays in its lists until
            // ReleaseEnded.
            tasks[ended].flags = 0;
            visit.actions.push_back({ActionKind::EndTask, ended, 0, 0, false, false});
        }
        visits.push_back(std::move(visit));
    }

    // Releases the subtree from the leaves up. Example: a task with children a and b, where a has
    // a child c, gives c, a, b and then the task.
    void Release(int id)
    {
        ModelTask& task = tasks[id];
        // Each call takes the child out of this list, so the front is a different child every time
        // round.
        while (!task.children.empty())
            Release(task.children.front());
        releases.push_back(id);
        LeaveRing(id);
        std::vector<int>& siblings = task.parent < 0 ? top : tasks[task.parent].children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), id));
        const size_t position = livePosition[id];
        // The last live id fills the gap, which avoids shifting the rest. Example: releasing 4
        // from [4, 7, 9] leaves [9, 7]. If id is itself the last, the two assignments change
        // nothing.
        live[position] = live.back();
        livePosition[live[position]] = position;
        live.pop_back();
    }

    void ReleaseInactiveDescendants(int id)
    {
        // A copy, because Release erases from the original while the loop runs.
        const std::vector<int> children = tasks[id].children;
        for (const int child : children) {
            if (Active(child))
                ReleaseInactiveDescendants(child);
            else
                Release(child);
        }
    }

    void ReleaseEnded()
    {
        const std::vector<int> rootChildren = tasks[ROOT].children;
        for (const int child : rootChildren) {
            if (!Active(ROOT) || !Active(child))
                Release(child);
            else
                ReleaseInactiveDescendants(child);
        }
        const std::vector<int> topLevel = top;
        for (const int id : topLevel) {
            // Inactive descendants go before the ended task's remaining children, which a plain
            // Release would not do. Example: with a first child a shown again and a second child b
            // ended, the order is b, a, id and not a, b, id.
            ReleaseInactiveDescendants(id);
            if (!Active(id))
                Release(id);
        }
    }

    // Index of a task within live, so that a release needs no search.
    std::unordered_map<int, size_t> livePosition;
};

// The controller's side: tasks whose functions replay the model's changes.
struct RealTree {
    std::vector<CTaskInfo*> tasks;  // by model id
    // The task functions receive just the pointer, and this gives back the model's id. If an
    // address is used again after a release, Map overwrites the old entry.
    std::unordered_map<const CTaskInfo*, int> ids;
    const std::vector<ModelVisit>* script = nullptr;
    // The next script entry expected to run; Move advances it after replaying the entry.
    size_t cursor = 0;
    bool diverged = false;
    std::vector<int> visits;
    std::vector<int> draws;
    std::vector<int> releases;

    CTaskInfo* Create(int id, DWORD mvPrio, DWORD drPrio, bool draws)
    {
        CTaskInfo* const task = CreateTaskInfo(SRC_LOC, nullptr, nullptr);
        task->SetMvPrio(mvPrio);
        task->SetDrPrio(drPrio);
        task->SetMoveFunc(Move, nullptr);
        if (draws)
            task->SetDrawFunc(Draw, nullptr);
        task->SetReleaseFunc(Release);
        Map(id, task);
        return task;
    }
    void Map(int id, CTaskInfo* task)
    {
        if (tasks.size() <= static_cast<size_t>(id))
            tasks.resize(id + 1);
        tasks[id] = task;
        ids[task] = id;
    }
    // The replay names tasks by id. The model picks targets from its live tasks and releases none
    // during the moves, so the pointers looked up here still stand for existing tasks.
    void Apply(CTaskInfo* self, const Action& action)
    {
        CTaskInfo* const target = action.kind == ActionKind::AddChild || action.kind == ActionKind::AddTop
                                      ? Create(action.target, action.mvPrio, action.drPrio, action.draws)
                                      : tasks[action.target];
        switch (action.kind) {
        case ActionKind::AddChild:
        case ActionKind::AddTop:
            AddTask(action.kind == ActionKind::AddChild ? self : nullptr, target);
            // Matches the visible flag that Model::Add sets together with the registration.
            ShowTask(target);
            break;
        case ActionKind::EndTask:
            EndTask(target);
            break;
        case ActionKind::TogglePause:
            target->SetFlags(target->Flags() ^ TASK_FLAG_PAUSED);
            break;
        case ActionKind::SetVisible:
            SetTaskVisible(target, action.visible);
            break;
        case ActionKind::SetDrPrio:
            SetTaskDrPrio(target, action.drPrio);
            break;
        }
    }

    // Checks that this task is the one the model ran at this point and then repeats its changes.
    // On a mismatch it changes nothing and leaves the cursor, so the rest of the frame doesn't
    // replay the wrong entries.
    static int* Move(int* result, CTaskInfo* task)
    {
        RealTree& tree = *s_tree;
        const int id = tree.ids.at(task);
        tree.visits.push_back(id);
        if (tree.cursor < tree.script->size() && (*tree.script)[tree.cursor].id == id) {
            for (const Action& action : (*tree.script)[tree.cursor].actions)
                tree.Apply(task, action);
            ++tree.cursor;
        } else {
            tree.diverged = true;
        }
        *result = TaskContinue;
        return result;
    }
    static int* Draw(int* result, CTaskInfo* task)
    {
        s_tree->draws.push_back(s_tree->ids.at(task));
        *result = TaskContinue;
        return result;
    }
    static int* Release(int* result, CTaskInfo* task)
    {
        s_tree->releases.push_back(s_tree->ids.at(task));
        *result = TaskContinue;
        return result;
    }

    // The controller calls plain functions, which reach the tree through this pointer. It must be
    // set from the first frame until the controller is destroyed, as that still calls Release.
    static inline RealTree* s_tree = nullptr;
};

class TaskTreeModelTest : public TaskTreeTest {};

TEST_F(TaskTreeModelTest, VisitingOrdersFollowTheRulesOverManyFrames)
{
    Model model;
    RealTree real;
    RealTree::s_tree = &real;
    real.Map(ROOT, Root());
    Root()->SetMoveFunc(RealTree::Move, nullptr);

    // A starting tree of a few thousand tasks, many with equal priorities.
    std::mt19937 random(12345);
    for (int i = 0; i < 2500; ++i) {
        // 800 top-level tasks, 100 children of the root and 1600 below a random earlier task. At
        // step i the ids 1 to i exist, which is just the range of 1 + random() % i, so the parent
        // is there.
        const int parent = i < 800 ? -1 : i < 900 ? ROOT : 1 + static_cast<int>(random() % i);
        const DWORD mvPrio = random() % 8;
        const DWORD drPrio = random() % 16;
        const bool draws = random() % 5 != 0;
        const int id = model.Create(mvPrio, drPrio, draws);
        model.Add(parent, id);
        CTaskInfo* const task = real.Create(id, mvPrio, drPrio, draws);
        AddTask(parent < 0 ? nullptr : real.tasks[parent], task);
        ShowTask(task);
    }

    size_t moved = 0;
    size_t released = 0;
    size_t smallest = model.live.size();
    for (unsigned frame = 0; frame < 300; ++frame) {
        // The model goes first, because its visits are the script that the controller's tasks
        // replay in the same frame.
        model.Frame(frame);
        real.script = &model.visits;
        real.cursor = 0;
        real.visits.clear();
        real.draws.clear();
        real.releases.clear();
        ASSERT_TRUE(Controller().Run());
        released += real.releases.size();

        std::vector<int> expectedVisits;
        for (const ModelVisit& visit : model.visits)
            expectedVisits.push_back(visit.id);
        ASSERT_FALSE(real.diverged) << "frame " << frame;
        // Also catches what diverged can't: a controller that stops before the script is used up.
        ASSERT_EQ(real.visits, expectedVisits) << "frame " << frame;
        ASSERT_EQ(real.draws, model.draws) << "frame " << frame;
        ASSERT_EQ(real.releases, model.releases) << "frame " << frame;
        moved += real.visits.size();
        smallest = std::min(smallest, model.live.size());
    }
    // The start and the root give 2501 and the root's additions 300 * 18 = 5400, together 7901.
    // The rest has to come from tasks that add tasks themselves.
    EXPECT_GT(model.tasks.size(), 8000u);
    EXPECT_GT(released, 5000u);
    EXPECT_GT(moved, 300000u);
    // The orders would prove little on a nearly empty tree, so its size is checked at its lowest
    // point.
    EXPECT_GT(smallest, 1000u);
    real.releases.clear();
    // Destroying the controller must release what is left exactly once, so the count has to equal
    // the model's live tasks.
    g_TaskController.reset();
    EXPECT_EQ(real.releases.size(), model.live.size());
    RealTree::s_tree = nullptr;
}

}  // namespace
