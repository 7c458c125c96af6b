<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Menu</name>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>アクセサリー</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>おとなのドラゴン</translation>
    </message>
    <message>
        <source>All Settings…</source>
        <translation>すべての設定…</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>アンバー</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>おやすみ中</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>起きている</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>お風呂</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>就寝 %1 · 静かな時間 %2</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet hours off</source>
        <translation>就寝 %1 · 静かな時間はオフ</translation>
    </message>
    <message>
        <source>Bedtime and quiet hours are off</source>
        <translation>就寝と静かな時間はオフです</translation>
    </message>
    <message>
        <source>Bedtime off · Quiet %1</source>
        <translation>就寝はオフ · 静かな時間 %1</translation>
    </message>
    <message>
        <source>Behavior &amp; Schedule</source>
        <translation>ふるまいとスケジュール</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>鈴つき首輪</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>両方</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>ボトムス</translation>
    </message>
    <message>
        <source>Bow</source>
        <translation>リボン</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>地域に合わせる</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>カオスなガチョウ</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>カードをクリックして向かわせる</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>色</translation>
    </message>
    <message>
        <source>Copycat</source>
        <extracomment>A game's card in the menu: the pet shows touches, the person does them back</extracomment>
        <translation>まねっこ</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>コーラル</translation>
    </message>
    <message>
        <source>Crown</source>
        <translation>王冠</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>いっしょに %1 日目</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>タッチを順番にまねしよう</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
    </message>
    <message>
        <source>Dragon</source>
        <translation>ドラゴン</translation>
    </message>
    <message>
        <source>Dragon hatchling</source>
        <translation>ドラゴンのひな</translation>
    </message>
    <message>
        <source>EXP</source>
        <extracomment>The pet's experience bar in the menu, as in games: care toward the next stage</extracomment>
        <translation>EXP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>長老ドラゴン</translation>
    </message>
    <message>
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>速い</translation>
    </message>
    <message>
        <source>Feedback</source>
        <extracomment>The menu's button and its window: write to support</extracomment>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Feels like %1</source>
        <translation>体感 %1</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>足</translation>
    </message>
    <message>
        <source>Fetch</source>
        <extracomment>A game's card in the menu: throw a ball, the pet brings it back</extracomment>
        <translation>ボール取り</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <extracomment>The care bar's tooltip: care from things done for the first time today, of its daily ceiling</extracomment>
        <translation>はじめて %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <extracomment>A game's card in the menu, for a pet that flies: it chases a fly through the air</extracomment>
        <translation>ハエ追い</translation>
    </message>
    <message>
        <source>Food</source>
        <extracomment>A need's bar in the menu: eating</extracomment>
        <translation>ごはん</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>キツネ</translation>
    </message>
    <message>
        <source>Fun</source>
        <extracomment>A need's bar in the menu: playing, the television</extracomment>
        <translation>あそび</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>ゲーム</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <extracomment>The care bar's tooltip: care from games played today, of its daily ceiling</extracomment>
        <translation>ゲーム %1/%2</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>プレゼント袋</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>メガネ</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>就寝時間に寝る</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>成長</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>HP</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>頭</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Settings' tab and the menu's button: how to play, short</extracomment>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隠す</translation>
    </message>
    <message>
        <source>Hide and Seek</source>
        <extracomment>A game's card in the menu: the pet hides behind a prop, the person finds it</extracomment>
        <translation>かくれんぼ</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>最高 %1、最低 %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>ヒイラギのリース</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>空中のハエを追いかけます。つかまえられるかな?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>隠れます。クリックして見つけよう</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <extracomment>A wardrobe item: a chunky striped knitted scarf</extracomment>
        <translation>ニットのマフラー</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <extracomment>The pet's level beside the EXP bar in the menu, as in games</extracomment>
        <translation>Lv %1</translation>
    </message>
    <message>
        <source>Max</source>
        <extracomment>The EXP bar in the menu at the last stage: fully grown</extracomment>
        <translation>MAX</translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation>メニューバー</translation>
    </message>
    <message>
        <source>Mint</source>
        <translation>ミント</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>アップデートを受け取るには、アプリをアプリケーションフォルダに移動してください。</translation>
    </message>
    <message>
        <source>Mute Sounds</source>
        <translation>サウンドを消す</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>お世話</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <extracomment>The care bar's tooltip: care from needs seen to today, of its daily ceiling</extracomment>
        <translation>お世話 %1/%2</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>季節なし</translation>
    </message>
    <message>
        <source>Normal</source>
        <extracomment>The walking speed: the usual pace</extracomment>
        <translation>中</translation>
    </message>
    <message>
        <source>Northern Hemisphere</source>
        <translation>北半球</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>オーシャン</translation>
    </message>
    <message>
        <source>On your desktop</source>
        <translation>デスクトップにいます</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>見えない所にいます</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Paused: the last two launches did not finish</source>
        <translation>一時停止中: 直近2回の起動が完了しませんでした</translation>
    </message>
    <message>
        <source>Paused: the scene stopped three times in a minute</source>
        <translation>一時停止中: 1分間にシーンが3回止まりました</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>ペット</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>なでなで %1/%2</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>ボールを拾って投げよう</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>静かな時間</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Red nose</source>
        <extracomment>A wardrobe item: a round, glowing red nose</extracomment>
        <translation>赤い鼻</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <extracomment>A wardrobe item: reindeer antlers on a band, with little bells</extracomment>
        <translation>トナカイの角</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
        <translation>休憩</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>ローズ</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>サンタのベルト</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>サンタ帽</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>季節</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>今すぐ行かせる</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>時間を設定…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Shows in</source>
        <translation>表示場所</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>全画面アプリの上にも表示</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>スレート</translation>
    </message>
    <message>
        <source>Sleep</source>
        <extracomment>A need's bar in the menu: sleeping</extracomment>
        <translation>睡眠</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>パソコンが待機中は眠る</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>南半球</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>段階</translation>
    </message>
    <message>
        <source>Start the Scene</source>
        <translation>シーンを開始</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>起動中…</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>お世話が必要なときに知らせる</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>ふとっちょネコ</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>選んだキャラクターは提供が終わったため、キツネに戻りました。</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>シーンを開始できませんでした</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>開始するまでシーンは止まっています。</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>The day's care bar in the menu: how much care the pet had today, out of a full day</extracomment>
        <translation>今日</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>いっしょに</translation>
    </message>
    <message>
        <source>Toilet</source>
        <extracomment>A need's bar in the menu: the toilet</extracomment>
        <translation>トイレ</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>トップス</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>ゴミ社長</translation>
    </message>
    <message>
        <source>Turn Effect Off</source>
        <translation>エフェクトをオフ</translation>
    </message>
    <message>
        <source>Turn Effect On</source>
        <translation>エフェクトをオン</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>サウンドをオン</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>1日に最大3回</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>%1 にアップデート…</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>アップデート…</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <extracomment>The version capsule read aloud: the version, then the build number</extracomment>
        <translation>バージョン %1 (%2)</translation>
    </message>
    <message>
        <source>Version %1 is ready.</source>
        <translation>バージョン %1 の準備ができました。</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>バイオレット</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>起こすと遊べます</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>歩く速さ</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>ひとりで歩きまわる</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>天気</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>友だちと %1/%2</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>若いドラゴン</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>ペットの一日</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>ペットの名前</translation>
    </message>
</context>
</TS>
