// The picture tables of the story scene: script numbers to archive 01 picture numbers.
// Pose lists carry their lengths, so a pose number past a character's list is refused
// instead of reading on into the next character's pictures.
#include <array>
#include <cstddef>
#include <iterator>

#include "adv/adv_layers.h"

namespace {

// Three rising runs: backgrounds 0 to 36, 37 to 77 and 78 to 127.
constexpr int16_t kBackgrounds[ADV_BG_COUNT] = {
    18,  20,  23,  26,  29,  31,  34,  36,  39,  41,  44,  46,  49,  51,  54,  56,  59,  61,  64,
    66,  69,  71,  74,  76,  79,  81,  84,  85,  86,  87,  88,  89,  158, 159, 160, 161, 162, 19,
    21,  22,  24,  25,  27,  28,  30,  32,  33,  35,  37,  38,  40,  42,  43,  45,  47,  48,  50,
    52,  53,  55,  57,  58,  60,  62,  63,  65,  67,  68,  70,  72,  73,  75,  77,  78,  80,  82,
    83,  84,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
    126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139,
};
// std::size of an array declared with ADV_BG_COUNT entries always equals ADV_BG_COUNT, so the real
// check is the last value. An initializer that is too short leaves zeros at the end and fails
// here; one that is too long does not compile at all.
static_assert(std::size(kBackgrounds) == ADV_BG_COUNT && kBackgrounds[ADV_BG_COUNT - 1] == 139);

// Event pictures rise from 262, past picture 315 (the choice highlight) and the
// battle's sheets and stages (316-487) to 488-814, then past the portraits and the
// menus' pictures (2838-3575) to 3576-3708, which ends below the gallery's atlas at
// 3709; the last one lies in the high block. Every picture of the gallery's tabs lies
// in one of these runs.
struct Run {
  // first_entry is the event number where the run begins, and first_picture is that entry's
  // picture. Each following entry is one picture higher.
  int16_t first_entry, first_picture;
};
// Each run ends where the next one begins, and the last run ends at ADV_EVENT_COUNT. For example,
// event 60 lies in the run at 53, so its picture is 488 + 7 = 495.
constexpr Run kEventRuns[] = {{0, 262}, {53, 488}, {380, 3576}, {513, 25370}};

// Runs at compile time. t{} zero-fills the array first, so an entry that no run covers would hold
// picture 0.
constexpr std::array<int16_t, ADV_EVENT_COUNT> BuildEventTable() {
  std::array<int16_t, ADV_EVENT_COUNT> t{};
  for (std::size_t k = 0; k < std::size(kEventRuns); ++k) {
    // Run 0 ends at 53 and run 3 ends at ADV_EVENT_COUNT. Runs must list rising first_entry
    // values; if a run's start is not below its end, the inner loop adds nothing.
    const int end = k + 1 < std::size(kEventRuns) ? kEventRuns[k + 1].first_entry : ADV_EVENT_COUNT;
    for (int i = kEventRuns[k].first_entry; i < end; ++i)
      t[i] = static_cast<int16_t>(kEventRuns[k].first_picture + (i - kEventRuns[k].first_entry));
  }
  return t;
}
// Being constexpr, the table is computed during the build and costs nothing at start-up.
constexpr std::array<int16_t, ADV_EVENT_COUNT> kEvents = BuildEventTable();
// Pins each run's first and last entry. For example, 52 gives 262 + 52 = 314, and 512 gives 3576 +
// 132 = 3708. Reading kEvents[513] in a constant expression also fails the build unless
// ADV_EVENT_COUNT is above 513.
static_assert(kEvents[0] == 262 && kEvents[52] == 314 && kEvents[53] == 488 && kEvents[379] == 814 &&
              kEvents[380] == 3576 && kEvents[512] == 3708 && kEvents[513] == 25370);

// Character 0 has no plate; the others follow from 8774.
constexpr int16_t kFirstPlate = 8774;

// Pose pictures (512 x 512); 0 is a blank picture.
constexpr int16_t kPose2[] = {3780, 3781, 3782, 3783, 3784, 3785, 3786, 3787, 3788, 3789, 3808,
                              3809, 3810, 3811, 3812, 3813, 3814, 3815, 3816, 3817, 0};
// From here on, each list is a run of consecutive pictures; kPose4 has eight poses and the others
// ten. kPose2, above, is the longest list at 21 entries, ending with the blank picture.
constexpr int16_t kPose3[] = {3790, 3791, 3792, 3793, 3794, 3795, 3796, 3797, 3798, 3799};
constexpr int16_t kPose4[] = {3800, 3801, 3802, 3803, 3804, 3805, 3806, 3807};
constexpr int16_t kPose5[] = {3918, 3919, 3920, 3921, 3922, 3923, 3924, 3925, 3926, 3927};
constexpr int16_t kPose6[] = {3928, 3929, 3930, 3931, 3932, 3933, 3934, 3935, 3936, 3937};
constexpr int16_t kPose7[] = {3938, 3939, 3940, 3941, 3942, 3943, 3944, 3945, 3946, 3947};
constexpr int16_t kPose8[] = {3948, 3949, 3950, 3951, 3952, 3953, 3954, 3955, 3956, 3957};
constexpr int16_t kPose9[] = {3958, 3959, 3960, 3961, 3962, 3963, 3964, 3965, 3966, 3967};
constexpr int16_t kPose10[] = {3968, 3969, 3970, 3971, 3972, 3973, 3974, 3975, 3976, 3977};
constexpr int16_t kPose11[] = {3978, 3979, 3980, 3981, 3982, 3983, 3984, 3985, 3986, 3987};
constexpr int16_t kPose12[] = {3988, 3989, 3990, 3991, 3992, 3993, 3994, 3995, 3996, 3997};
constexpr int16_t kPose13[] = {3998, 3999, 4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007};
constexpr int16_t kPose14[] = {4008, 4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017};
constexpr int16_t kPose15[] = {4018, 4019, 4020, 4021, 4022, 4023, 4024, 4025, 4026, 4027};
constexpr int16_t kPose16[] = {4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036, 4037};
constexpr int16_t kPose17[] = {4038, 4039, 4040, 4041, 4042, 4043, 4044, 4045, 4046, 4047};
constexpr int16_t kPose18[] = {4048, 4049, 4050, 4051, 4052, 4053, 4054, 4055, 4056, 4057};
constexpr int16_t kPose19[] = {4058, 4059, 4060, 4061, 4062, 4063, 4064, 4065, 4066, 4067};
constexpr int16_t kPose20[] = {4068, 4069, 4070, 4071, 4072, 4073, 4074, 4075, 4076, 4077};
constexpr int16_t kPose21[] = {4078, 4079, 4080, 4081, 4082, 4083, 4084, 4085, 4086, 4087};
constexpr int16_t kPose22[] = {4088, 4089, 4090, 4091, 4092, 4093, 4094, 4095, 4096, 4097};
constexpr int16_t kPose23[] = {4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106, 4107};
constexpr int16_t kPose24[] = {4108, 4109, 4110, 4111, 4112, 4113, 4114, 4115, 4116, 4117};
constexpr int16_t kPose25[] = {4118, 4119, 4120, 4121, 4122, 4123, 4124, 4125, 4126, 4127};
constexpr int16_t kPose26[] = {4128, 4129, 4130, 4131, 4132, 4133, 4134, 4135, 4136, 4137};
constexpr int16_t kPose27[] = {4138, 4139, 4140, 4141, 4142, 4143, 4144, 4145, 4146, 4147};
constexpr int16_t kPose28[] = {4148, 4149, 4150, 4151, 4152, 4153, 4154, 4155, 4156, 4157};
constexpr int16_t kPose29[] = {4158, 4159, 4160, 4161, 4162, 4163, 4164, 4165, 4166, 4167};
constexpr int16_t kPose30[] = {4168, 4169, 4170, 4171, 4172, 4173, 4174, 4175, 4176, 4177};
constexpr int16_t kPose31[] = {4178, 4179, 4180, 4181, 4182, 4183, 4184, 4185, 4186, 4187};
constexpr int16_t kPose32[] = {4188, 4189, 4190, 4191, 4192, 4193, 4194, 4195, 4196, 4197};
constexpr int16_t kPose33[] = {4198, 4199, 4200, 4201, 4202, 4203, 4204, 4205, 4206, 4207};
constexpr int16_t kPose34[] = {4208, 4209, 4210, 4211, 4212, 4213, 4214, 4215, 4216, 4217};
constexpr int16_t kPose35[] = {4218, 4219, 4220, 4221, 4222, 4223, 4224, 4225, 4226, 4227};
constexpr int16_t kPose36[] = {4228, 4229, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237};
constexpr int16_t kPose42[] = {4238, 4239, 4240, 4241, 4242, 4243, 4244, 4245, 4246, 4247};
constexpr int16_t kPose43[] = {4248, 4249, 4250, 4251, 4252, 4253, 4254, 4255, 4256, 4257};
constexpr int16_t kPose53[] = {4258, 4259, 4260, 4261, 4262, 4263, 4264, 4265, 4266, 4267};
constexpr int16_t kPose55[] = {4268, 4269, 4270, 4271, 4272, 4273, 4274, 4275, 4276, 4277};
constexpr int16_t kPose56[] = {4278, 4279, 4280, 4281, 4282, 4283, 4284, 4285, 4286, 4287};
constexpr int16_t kPose57[] = {4288, 4289, 4290, 4291, 4292, 4293, 4294, 4295, 4296, 4297};
constexpr int16_t kPose59[] = {4298, 4299, 4300, 4301, 4302, 4303, 4304, 4305, 4306, 4307};
constexpr int16_t kPose60[] = {4308, 4309, 4310, 4311, 4312, 4313, 4314, 4315, 4316, 4317};
constexpr int16_t kPose61[] = {4318, 4319, 4320, 4321, 4322, 4323, 4324, 4325, 4326, 4327};
constexpr int16_t kPose114[] = {4328, 4329, 4330, 4331, 4332, 4333, 4334, 4335, 4336, 4337};

// Paired poses: the left half at 2p, the right half at 2p + 1.
constexpr int16_t kPair2[] = {3892, 3893, 3894, 3895, 3896, 3897, 3898, 3899,
                              3900, 3901, 3902, 3903, 3904, 3905, 3906, 3907};
// A pair list holds two pictures per pose. For example, kPair4 has eight entries, so four poses,
// and its pose 3 shows 3824 on the left and 3825 on the right.
constexpr int16_t kPair4[] = {3818, 3819, 3820, 3821, 3822, 3823, 3824, 3825};
constexpr int16_t kPair5[] = {3826, 3827, 3828, 3829, 3830, 3831, 3832, 3833};
constexpr int16_t kPair8[] = {3834, 3835, 3836, 3837, 3838, 3839, 3840, 3841};
constexpr int16_t kPair14[] = {3842, 3843, 3844, 3845, 3846, 3847, 3848, 3849};
constexpr int16_t kPair15[] = {3850, 3851, 3852, 3853, 3854, 3855, 3856, 3857};
constexpr int16_t kPair42[] = {3858, 3859, 3860, 3861, 3862, 3863, 3864, 3865};
constexpr int16_t kPair43[] = {3866, 3867, 3868, 3869, 3870, 3871, 3872, 3873};
constexpr int16_t kPair55[] = {3874, 3875, 3876, 3877, 3878, 3879, 3880, 3881};

// A record points into one of the static lists above without owning it. Two records may point to
// the same list, as characters 39, 40, 41 and 58 do.
struct CharaPoses {
  int16_t chara_no;
  const int16_t* pictures;
  // The number of entries in the list. For a pair list this is twice its pose count.
  std::size_t count;
};
// Several characters share one list.
constexpr CharaPoses kPoseLists[] = {
    {2, kPose2, std::size(kPose2)},       {3, kPose3, std::size(kPose3)},
    {4, kPose4, std::size(kPose4)},       {5, kPose5, std::size(kPose5)},
    {6, kPose6, std::size(kPose6)},       {7, kPose7, std::size(kPose7)},
    {8, kPose8, std::size(kPose8)},       {9, kPose9, std::size(kPose9)},
    {10, kPose10, std::size(kPose10)},    {11, kPose11, std::size(kPose11)},
    {12, kPose12, std::size(kPose12)},    {13, kPose13, std::size(kPose13)},
    {14, kPose14, std::size(kPose14)},    {15, kPose15, std::size(kPose15)},
    {16, kPose16, std::size(kPose16)},    {17, kPose17, std::size(kPose17)},
    {18, kPose18, std::size(kPose18)},    {19, kPose19, std::size(kPose19)},
    {20, kPose20, std::size(kPose20)},    {21, kPose21, std::size(kPose21)},
    {22, kPose22, std::size(kPose22)},    {23, kPose23, std::size(kPose23)},
    {24, kPose24, std::size(kPose24)},    {25, kPose25, std::size(kPose25)},
    {26, kPose26, std::size(kPose26)},    {27, kPose27, std::size(kPose27)},
    {28, kPose28, std::size(kPose28)},    {29, kPose29, std::size(kPose29)},
    {30, kPose30, std::size(kPose30)},    {31, kPose31, std::size(kPose31)},
    {32, kPose32, std::size(kPose32)},    {33, kPose33, std::size(kPose33)},
    {34, kPose34, std::size(kPose34)},    {35, kPose35, std::size(kPose35)},
    {36, kPose36, std::size(kPose36)},    {39, kPose2, std::size(kPose2)},
    {40, kPose3, std::size(kPose3)},      {41, kPose4, std::size(kPose4)},
    {42, kPose42, std::size(kPose42)},    {43, kPose43, std::size(kPose43)},
    {53, kPose53, std::size(kPose53)},    {55, kPose55, std::size(kPose55)},
    {56, kPose56, std::size(kPose56)},    {57, kPose57, std::size(kPose57)},
    {58, kPose4, std::size(kPose4)},      {59, kPose59, std::size(kPose59)},
    {60, kPose60, std::size(kPose60)},    {61, kPose61, std::size(kPose61)},
    {114, kPose114, std::size(kPose114)},
};
// Characters 39, 41 and 58 reuse the pair lists of 2 and 4, just as they reuse those characters'
// single pose lists.
constexpr CharaPoses kPairPoseLists[] = {
    {2, kPair2, std::size(kPair2)},    {4, kPair4, std::size(kPair4)},    {5, kPair5, std::size(kPair5)},
    {8, kPair8, std::size(kPair8)},    {14, kPair14, std::size(kPair14)}, {15, kPair15, std::size(kPair15)},
    {39, kPair2, std::size(kPair2)},   {41, kPair4, std::size(kPair4)},   {42, kPair42, std::size(kPair42)},
    {43, kPair43, std::size(kPair43)}, {55, kPair55, std::size(kPair55)}, {58, kPair4, std::size(kPair4)},
};

// The list of every character without a table of its own: picture 0 (a blank
// picture) for every pose number any table has, so whoever reads a list needs no
// case for a missing one.
constexpr std::size_t Longest(const CharaPoses* lists, std::size_t n) {
  // With no lists the result is 0. A zero-length kEmptyPoses would not compile, so the tables must
  // not both be empty.
  std::size_t longest = 0;
  for (std::size_t i = 0; i < n; ++i) longest = lists[i].count > longest ? lists[i].count : longest;
  return longest;
}
// The larger of the two longest lists. With these tables that is 21 (kPose2), against 16 for the
// pair lists (kPair2), so the blank list covers every pose number either table accepts.
constexpr std::size_t kEmptyLength = Longest(kPoseLists, std::size(kPoseLists)) >
                                             Longest(kPairPoseLists, std::size(kPairPoseLists))
                                         ? Longest(kPoseLists, std::size(kPoseLists))
                                         : Longest(kPairPoseLists, std::size(kPairPoseLists));
// Every entry is 0, the blank picture.
constexpr int16_t kEmptyPoses[kEmptyLength] = {};

// Linear search that returns the first record matching chara, so a repeated chara_no would hide
// any later record. The third member reports whether a table was found.
AdvPoseList Find(const CharaPoses* lists, std::size_t n, int16_t chara) {
  for (std::size_t i = 0; i < n; ++i)
    if (lists[i].chara_no == chara) return {lists[i].pictures, static_cast<int16_t>(lists[i].count), true};
  // No table: the blank list with its full length and false. A caller that bounds-checks the pose
  // number and then indexes gets picture 0; for example, character 37, pose 5, gives 0.
  return {kEmptyPoses, static_cast<int16_t>(kEmptyLength), false};
}

}  // namespace

// -1 for a negative number or one of ADV_BG_COUNT or more. For example, background 37 is the start
// of the second run and gives picture 19.
int16_t Adv_BgPicture(int16_t bg) { return bg >= 0 && bg < ADV_BG_COUNT ? kBackgrounds[bg] : -1; }

// Same range rule as the backgrounds. For example, event 100 lies in the run at 53 and gives 488 +
// 47 = 535.
int16_t Adv_EventPicture(int16_t event) {
  return event >= 0 && event < ADV_EVENT_COUNT ? kEvents[event] : -1;
}

// -1 outside the character range, 0 for character 0, and otherwise one picture per character from
// kFirstPlate. For example, character 1 gives 8774 and character 5 gives 8778.
int16_t Adv_NamePlatePicture(int16_t chara) {
  if (chara < 0 || chara >= ADV_CHARA_COUNT) return -1;
  return chara == 0 ? 0 : static_cast<int16_t>(kFirstPlate + chara - 1);
}

// For example, character 40 gets kPose3 (10 poses), while character 1 gets the blank list with
// false.
AdvPoseList Adv_GetPoseList(int16_t chara) { return Find(kPoseLists, std::size(kPoseLists), chara); }

// Characters without paired poses, such as 3, get the blank list of kEmptyLength and false.
AdvPoseList Adv_GetPairPoseList(int16_t chara) {
  return Find(kPairPoseLists, std::size(kPairPoseLists), chara);
}

// The number of entries in the event table, which is also one past the highest event number
// Adv_EventPicture accepts.
int16_t Adv_GetEventCgCount() { return ADV_EVENT_COUNT; }
