/*
 * Assembles three animator controllers as JSON: parameters, a clip table, a default state, states
 * with their transitions and, for the hero and the other people, transitions from any state. The
 * small builders make one piece each and leave out optional keys that carry nothing, while the
 * fight builders append to arrays owned by the caller, so both kinds of people share one fight
 * graph. States, clips and parameters refer to each other by plain strings that nothing here
 * checks, so a rename must be carried through the states, the clip lists and the clip generator
 * together.
 */
#include "Controllers.h"

#include <vector>

namespace chargen {

namespace {

// A null default means no "default" key; false and 0 are not null, so they are written out.
Json Param(const std::string& name, const std::string& type, Json def = nullptr) {
  Json p{{"name", name}, {"type", type}};
  if (!def.is_null()) p["default"] = def;
  return p;
}

// As with Param, only null leaves the threshold out, so a comparison with 0 still gets its
// "threshold": 0.
Json Cond(const std::string& parameter, const std::string& mode, Json threshold = nullptr) {
  Json c{{"parameter", parameter}, {"mode", mode}};
  if (!threshold.is_null()) c["threshold"] = threshold;
  return c;
}

// A negative exitTime means none is written. With an exit time and no conditions, the end of the
// clip alone drives the transition, as the wings use it.
Json To(const std::string& state, double duration, Json conditions, double exitTime = -1) {
  Json t{{"to", state}, {"duration", Round(duration)}};
  if (exitTime >= 0) t["exitTime"] = Round(exitTime);
  if (!conditions.empty()) t["conditions"] = std::move(conditions);
  return t;
}

Json State(const std::string& name, const std::string& clip, Json transitions = Json::array()) {
  Json s{{"name", name}, {"clip", clip}};
  if (!transitions.empty()) s["transitions"] = std::move(transitions);
  return s;
}

Json Blend(const std::string& name, const std::string& parameter,
           const std::vector<std::pair<std::string, double>>& children, Json transitions) {
  Json kids = Json::array();
  for (const auto& [clip, threshold] : children)
    kids.push_back({{"clip", clip}, {"threshold", Round(threshold)}});
  Json s{{"name", name}, {"blend", {{"parameter", parameter}, {"children", kids}}}};
  if (!transitions.empty()) s["transitions"] = std::move(transitions);
  return s;
}

// The path is plain concatenation, so `dir` must end with a slash: "gen/characters/anim/" and
// "Walk" give "gen/characters/anim/Walk.json".
Json Clips(const std::string& dir, const std::vector<std::string>& names) {
  Json c = Json::object();
  for (const std::string& n : names) c[n] = dir + n + ".json";
  return c;
}

// Parameters every fighter's animator has.
void FighterParameters(Json& params) {
  // "Die" is not in this list although FightAnyState tests it, so each controller that uses the
  // fight states must declare it itself.
  params.push_back(Param("Fight", "bool", false));
  params.push_back(Param("Block", "bool", false));
  params.push_back(Param("Hit", "trigger"));
  params.push_back(Param("HitType", "int", 0));
  params.push_back(Param("FightMove", "bool", false));
  params.push_back(Param("FightMoveDirection", "int", 0));
  params.push_back(Param("Damage", "trigger"));
}

// The fight states; `calm` is the state a fighter goes back to out of a fight, `punchClip` the
// prefix of the three punch clips (numbered 0 to 2).
void FightStates(Json& states, const std::string& calm, const std::string& punchClip) {
  // These two are exact opposites, so a finished punch or hit reaction has one way out whatever
  // the value of Fight.
  const Json inFight = Json::array({Cond("Fight", "If")});
  const Json outOfFight = Json::array({Cond("Fight", "IfNot")});
  // The stance is the hub of the fight. A FightMoveDirection of 0 matches neither step, so
  // FightMove alone leaves the fighter standing.
  states.push_back(State(
      "FightIdle", "FightIdle",
      Json::array(
          {To(calm, 0.25, outOfFight), To("Block", 0.1, Json::array({Cond("Block", "If")})),
           To("StepForward", 0.1,
              Json::array({Cond("FightMove", "If"), Cond("FightMoveDirection", "Greater", 0)})),
           To("StepBack", 0.1,
              Json::array({Cond("FightMove", "If"), Cond("FightMoveDirection", "Less", 0)}))})));
  states.push_back(
      State("Block", "Block",
            Json::array({To("FightIdle", 0.15, Json::array({Cond("Block", "IfNot")}))})));
  // The steps switch directly into each other when the direction changes sign, but neither leads
  // to `calm`: FightMove must go false first, and the stance then leaves the fight.
  states.push_back(State(
      "StepForward", "StepForward",
      Json::array({To("FightIdle", 0.1, Json::array({Cond("FightMove", "IfNot")})),
                   To("StepBack", 0.1, Json::array({Cond("FightMoveDirection", "Less", 0)}))})));
  states.push_back(State(
      "StepBack", "StepBack",
      Json::array(
          {To("FightIdle", 0.1, Json::array({Cond("FightMove", "IfNot")})),
           To("StepForward", 0.1, Json::array({Cond("FightMoveDirection", "Greater", 0)}))})));
  // A finished punch or hit reaction goes back to the stance in a fight, else to `calm`; leaving
  // it hands control back to the fighter controller (HitBehaviour, DamageBehaviour).
  for (int i = 0; i < 3; ++i) {
    // The state name stays "Punch1" while the clip may be "NpcPunch1", which lets FightAnyState
    // address the punches by the same names in both controllers.
    Json s =
        State("Punch" + std::to_string(i), punchClip + std::to_string(i),
              Json::array({To("FightIdle", 0.1, inFight, 0.95), To(calm, 0.2, outOfFight, 0.95)}));
    s["behaviours"] = Json::array({"HitBehaviour"});
    states.push_back(s);
  }
  Json hurt =
      State("HitReaction", "HitReaction",
            Json::array({To("FightIdle", 0.1, inFight, 0.95), To(calm, 0.2, outOfFight, 0.95)}));
  hurt["behaviours"] = Json::array({"DamageBehaviour"});
  states.push_back(hurt);
  states.push_back(State("Death", "Death"));
}

// The flag is written even when false, unlike the optional keys of To.
Json AnyTo(const std::string& state, double duration, Json conditions, bool toSelf) {
  Json t = To(state, duration, std::move(conditions));
  t["canTransitionToSelf"] = toSelf;
  return t;
}

// Death, hit reaction and the three punches, from wherever the character is. Triggers may
// re-enter their own state, so that a trigger is never left standing to fire later.
void FightAnyState(Json& any) {
  // Death may not re-enter itself, so a second Die during the fall does not start it again.
  any.push_back(AnyTo("Death", 0.1, Json::array({Cond("Die", "If")}), false));
  any.push_back(AnyTo("HitReaction", 0.05, Json::array({Cond("Damage", "If")}), true));
  for (int i = 0; i < 3; ++i) {
    // HitType picks the punch and Hit fires it: with HitType 2 only Punch2 matches. HitType
    // therefore has to be set by the time Hit is raised, and a value outside 0 to 2 selects no
    // punch.
    any.push_back(AnyTo("Punch" + std::to_string(i), 0.08,
                        Json::array({Cond("Hit", "If"), Cond("HitType", "Equals", i)}), true));
  }
}

// Holds the clips FightStates names itself and the punches for the prefix "Punch"; a controller
// with another prefix adds its own three.
const std::vector<std::string> kFightClips = {"FightIdle", "Block",       "StepForward",
                                              "StepBack",  "Punch0",      "Punch1",
                                              "Punch2",    "HitReaction", "Death"};

}  // namespace

Json HeroController(const std::string& dir) {
  Json c;
  Json params =
      Json::array({Param("Speed", "float", 0), Param("H", "float", 0), Param("V", "float", 0),
                   Param("Aim", "bool", false), Param("Fly", "bool", false),
                   Param("Grounded", "bool", true), Param("Die", "trigger")});
  FighterParameters(params);
  c["parameters"] = params;
  std::vector<std::string> clips = {"Idle", "Walk", "Run",     "Sprint",
                                    "Fly",  "Aim",  "AimWalk", "AimWalkBack"};
  clips.insert(clips.end(), kFightClips.begin(), kFightClips.end());
  c["clips"] = Clips(dir, clips);
  // Must match the name of a state pushed below; the same name goes to FightStates as the calm
  // state.
  c["defaultState"] = "Locomotion";
  Json states = Json::array();
  // Speed is a blend value, not units per second: Run sits at 1 while its clip moves 4.5 a second,
  // and Sprint at 2 while its clip moves 9.
  states.push_back(Blend("Locomotion", "Speed",
                         {{"Idle", 0}, {"Walk", 0.15}, {"Run", 1}, {"Sprint", 2}},
                         Json::array({To("Fly", 0.25, Json::array({Cond("Fly", "If")})),
                                      To("Aim", 0.2, Json::array({Cond("Aim", "If")})),
                                      To("FightIdle", 0.2, Json::array({Cond("Fight", "If")}))})));
  // Flight ends in Locomotion even if Aim or Fight is set; their own transitions take over from
  // there.
  states.push_back(State(
      "Fly", "Fly", Json::array({To("Locomotion", 0.3, Json::array({Cond("Fly", "IfNot")}))})));
  // The sign of V matches the clips' root motion: AimWalkBack at -1 moves backwards, AimWalk at 1
  // forwards, and 0 stands still.
  states.push_back(
      Blend("Aim", "V", {{"AimWalkBack", -1}, {"Aim", 0}, {"AimWalk", 1}},
            Json::array({To("Fly", 0.25, Json::array({Cond("Fly", "If")})),
                         To("Locomotion", 0.2, Json::array({Cond("Aim", "IfNot")}))})));
  FightStates(states, "Locomotion", "Punch");
  c["states"] = states;
  Json any = Json::array();
  FightAnyState(any);
  c["anyState"] = any;
  return c;
}

Json NpcController(const std::string& dir) {
  Json c;
  Json params = Json::array();
  FighterParameters(params);
  params.push_back(Param("Walk", "trigger"));
  params.push_back(Param("Idle", "trigger"));
  params.push_back(Param("Run", "trigger"));
  params.push_back(Param("Die", "trigger"));
  c["parameters"] = params;
  std::vector<std::string> clips = {"Idle", "Walk", "Run", "NpcPunch0", "NpcPunch1", "NpcPunch2"};
  clips.insert(clips.end(), kFightClips.begin(), kFightClips.end());
  c["clips"] = Clips(dir, clips);
  // Civilians never set a parameter: they walk from the start, as their agents do.
  c["defaultState"] = "Walk";
  Json states = Json::array();
  // Walk, Idle and Run have no transitions to each other; they change only through the triggers in
  // the any-state list.
  const Json toStance = Json::array({To("FightIdle", 0.2, Json::array({Cond("Fight", "If")}))});
  states.push_back(State("Walk", "Walk", toStance));
  states.push_back(State("Idle", "Idle", toStance));
  states.push_back(State("Run", "Run", toStance));
  // The calm state is Idle, not the default Walk, so after a fight the person stands until a
  // trigger sets him walking or running.
  FightStates(states, "Idle", "NpcPunch");
  c["states"] = states;
  Json any = Json::array();
  FightAnyState(any);
  // These fire during a fight too, but while Fight stays true the state's own transition leads
  // straight back to the stance. Re-entry uses up a Walk trigger raised while already walking.
  any.push_back(AnyTo("Walk", 0.2, Json::array({Cond("Walk", "If")}), true));
  any.push_back(AnyTo("Idle", 0.2, Json::array({Cond("Idle", "If")}), true));
  any.push_back(AnyTo("Run", 0.2, Json::array({Cond("Run", "If")}), true));
  c["anyState"] = any;
  return c;
}

Json WingsController(const std::string& dir) {
  Json c;
  c["parameters"] = Json::array({Param("WingsOn", "trigger"), Param("WingsOff", "trigger")});
  c["clips"] = Clips(dir, {"WingsClosed", "WingsOpen", "WingsSpread", "WingsFold"});
  c["defaultState"] = "Closed";
  const Json on = Json::array({Cond("WingsOn", "If")});
  const Json off = Json::array({Cond("WingsOff", "If")});
  Json states = Json::array();
  // No blend time is needed, because WingsOpen starts in the very pose WingsClosed holds; the same
  // goes for Fold into Closed.
  states.push_back(State("Closed", "WingsClosed", Json::array({To("Open", 0, on)})));
  // WingsOff can interrupt the opening; otherwise the exit time of 1 lets the clip play out and
  // moves on to Spread without a condition.
  states.push_back(
      State("Open", "WingsOpen",
            Json::array({To("Fold", 0.05, off), To("Spread", 0.1, Json::array(), 1)})));
  states.push_back(State("Spread", "WingsSpread", Json::array({To("Fold", 0.05, off)})));
  // WingsBehaviour hides the wings' object once the fold is over.
  Json fold = State("Fold", "WingsFold",
                    Json::array({To("Open", 0.05, on), To("Closed", 0, Json::array(), 1)}));
  // WingsOn during the fold goes back to Open, so the wings need not close fully first.
  fold["behaviours"] = Json::array({"WingsBehaviour"});
  states.push_back(fold);
  c["states"] = states;
  return c;
}

}  // namespace chargen
