// The names the demo's world gives its places, buildings, work crews, drills, classes
// and music. The game shows each as a picture cut from a sheet, so the pictures that
// hold them draw them from here, under the numbers the game looks them up by.
#pragma once

namespace demo {

// Facility types 1 to 11 (index type - 1): what the map does with each type decides its
// name (type 1 turns the bases' mana, type 2 trains, type 3 shortens construction,
// type 9 heals the squads standing by it, types 10 and 11 are the two halves of a gate).
inline constexpr const char* kFacilityNames[11] = {
    "マナの泉", "訓練場",     "工房",     "鍛冶場",   "物見やぐら", "石の防壁",
    "薬草園",   "魔術師の塔", "祈りの社", "受けの門", "送りの門",
};

// Construction lines 1 to 16 (index line - 1): the village's crews.
inline constexpr const char* kCrewNames[16] = {
    "大工の組", "石工の組", "森番の組", "鍛冶の組", "井戸掘りの組", "屋根葺きの組", "煉瓦の組", "橋大工の組",
    "庭師の組", "粉屋の組", "織工の組", "陶工の組", "鉱夫の組",     "漆喰の組",     "水路の組", "旅の職人",
};

// Training lines 1 to 16 (index line - 1).
inline constexpr const char* kTrainingNames[16] = {
    "剣の稽古",   "弓の稽古",   "槍の稽古",   "盾の稽古",   "馬の稽古",   "魔術の講義",
    "祈りの修行", "薬草の学び", "斥候の心得", "夜の行軍",   "野営の支度", "築城の心得",
    "水練",       "体術",       "兵法の講義", "旗手の務め",
};

// Cities 1 to 36 (index base - 1). The demo's player holds bases 1 (the village the
// story starts in), 14 (north of it, where the gate leads) and 16 (south-west, at the
// forest's edge); the enemy comes from base 2 in the east.
inline constexpr const char* kCityNames[36] = {
    "タルヴィン", "東の砦",   "レッシング", "鐘の町",   "霧の谷", "白い港",   "古い都", "北の関",
    "赤い丘",     "風車の村", "塩の町",     "川の町",   "谷の砦", "見張り塔", "葦の里", "森の門",
    "石橋の町",   "羊飼い村", "湖の町",     "南の関",   "灰の町", "樫の里",   "山の砦", "星見の丘",
    "渡し場",     "泉の村",   "岬の砦",     "柳の里",   "狼の峠", "炭焼き村", "西の関", "銀の町",
    "麦の里",     "鷹の巣",   "最果ての村", "帝国の都",
};

// Class names by the class sheet's cell (1 to 20, index cell - 1). The game picks a
// character's cell from its class type and class: types 0 and 1 climb cells 9 to 13,
// type 2 cells 1 to 8 then 12 and 13, type 3 cells 16 to 20, type 4 cells 14 and 15.
// So each of the demo's characters starts in the class it is (tables.cpp): the hero
// (type 1) in cell 9; the healer, the swordsman, the archer and the guide (type 2) in
// cells 1 to 4 (class 1, where a return of the levels puts a character, is the
// healer's, who is the one the return page lists); the enemies of type 2 in the cells a party member reaches
// late or never (the scout 5, the spearman 6, the bandit 8, the bandits' archer 3 beside the party's); the
// wolves (type 4) in cell 14, the bandits' chief in 15; and the stone golems (type 3) in cell 16. The cells
// above a starting class are the promotions.
inline constexpr const char* kClassNames[20] = {
    "癒し手", "剣士", "弓使い", "村の案内人", "斥候", "槍兵",   "聖騎士",   "山賊",     "旅の剣士", "剣豪",
    "騎士",   "勇者", "英雄",   "魔獣",       "頭目", "岩人形", "岩の番人", "古き番人", "石の巨人", "山の主",
};

// Music titles by music number (0 to 31); the music room lists its tracks by them.
inline constexpr const char* kMusicTitles[32] = {
    "夕暮れの村", "旅立ちの朝", "街道をゆく", "市場のにぎわい", "静かな森", "古い約束", "城壁の影",
    "風の丘",     "進軍の歩み", "作戦会議",   "迫る足音",       "激突",     "勝利の旗", "敗走",
    "星を読む人", "祈りの鐘",   "川辺の午後", "帝国の影",       "星の夜",   "決戦前夜", "祭りの灯",
    "七つの誓い", "遠い日の歌", "朝霧",       "峠の雪",         "灯火",     "帰り道",   "別れの丘",
    "森の奥へ",   "鐘の音",     "見張りの夜", "夜明け",
};

// The status screen's labels: the label of a character (0 to 33; the sheet holds 1 to
// 33, index label - 1) is its nature, the second label (1 to 10) its craft.
inline constexpr const char* kNatureNames[33] = {
    "勇敢",     "慎重",   "誠実", "陽気",   "冷静",   "頑固",   "温厚",   "気まぐれ", "几帳面",
    "大胆",     "臆病",   "寡黙", "情熱家", "素直",   "皮肉屋", "楽天家", "努力家",   "野心家",
    "世話好き", "一匹狼", "策士", "夢想家", "正直者", "強情",   "照れ屋", "好奇心",   "忠義",
    "自由人",   "物静か", "熱血", "泣き虫", "大食い", "風来坊",
};
inline constexpr const char* kCraftNames[10] = {"剣術", "槍術", "弓術", "魔術", "癒術",
                                                "盾術", "斧術", "体術", "呪術", "獣使い"};

// Factions 1 to 12 (index faction - 1).
inline constexpr const char* kFactionNames[12] = {"王国軍",   "帝国軍",   "自由騎士団", "無所属",
                                                  "山賊団",   "魔物",     "傭兵団",     "教団",
                                                  "商人組合", "北の部族", "海賊",       "森の民"};

// The help page's entries: entry 0 replays the stage's briefing, the others explain.
inline constexpr const char* kHelpNames[24] = {
    "作戦説明",   "部隊の移動", "ターンの流れ", "施設の建設", "人物の訓練", "門の転送",
    "マナと物資", "戦闘の流れ", "スキル",       "傾向",       "クラス",     "拠点の防衛",
    "部隊の編成", "セーブ",     "敵の動き",     "属性",       "回復",       "勝利と敗北",
    "精鋭部隊",   "迎撃",       "還元",         "建設班",     "評価",       "操作方法",
};

}  // namespace demo
