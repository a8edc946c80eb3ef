<?xml version="1.0" encoding="utf-8"?>
<!-- The layer every map shares: the resources the game looks up by handle.
     Models come from the generic scene's Models folder, bodies and shapes
     from Data\Physics, the balloon's shaders from Data\Shaders, the sound
     samples from the generic scene's Sounds folder. -->
<GameScene Name="generic">
  <Prerequisities>
    <Model Handle="CheckPoint_right" Filename="CheckPointBuoy.am"/>
    <Model Handle="CheckPoint_left" Filename="CheckPointBuoy.am"/>
    <Model Handle="CheckPoint_next" Filename="Arrow.am"/>
    <Model Handle="checkpoint" Filename="Physics\Buoy.phys"/>
    <Model Handle="checkpoint" Filename="Physics\Buoy.coll"/>
    <Model Handle="PickUp_1" Filename="PickUp.am"/>
    <Model Handle="PickUp_1" Filename="Physics\PickUp.phys"/>
    <Model Handle="PickUp_1" Filename="Physics\PickUp.coll"/>
    <Model Handle="PickUp_2" Filename="PickUp.am"/>
    <Model Handle="PickUp_2" Filename="Physics\PickUp.phys"/>
    <Model Handle="PickUp_2" Filename="Physics\PickUp.coll"/>
    <Model Handle="Package" Filename="Package.am"/>
    <Model Handle="Package" Filename="Physics\PickUp.phys"/>
    <Model Handle="Package" Filename="Physics\PickUp.coll"/>
    <Model Handle="PlaneSpot" Filename="LocationPillar.am"/>
    <Model Handle="LocationSpot" Filename="LocationPillar.am"/>
    <Model Handle="NavNode" Filename="LocationPillar.am"/>
    <Model Handle="SwimmerArrow" Filename="SwimmerArrow.am"/>
    <Model Handle="NavArrow" Filename="NavArrow.am"/>
    <!-- The weapons by item type; those without a body or a shape are moved
         by their own rules. -->
    <Model Handle="Item_1" Filename="Mine.am"/>
    <Model Handle="Item_1" Filename="Physics\PickUp.phys"/>
    <Model Handle="Item_1" Filename="Physics\PickUp.coll"/>
    <Model Handle="Item_2" Filename="Torpedo.am"/>
    <Model Handle="Item_2" Filename="Physics\Torpedo.phys"/>
    <Model Handle="Item_2" Filename="Physics\Torpedo.coll"/>
    <Model Handle="Item_3" Filename="DragnetFloat.am"/>
    <Model Handle="Item_3" Filename="Physics\PickUp.phys"/>
    <Model Handle="Item_3" Filename="Physics\PickUp.coll"/>
    <Model Handle="Item_4" Filename="Missile.am"/>
    <Model Handle="Item_4" Filename="Physics\Missile.phys"/>
    <Model Handle="Item_4" Filename="Physics\Missile.coll"/>
    <Model Handle="Item_5" Filename="Balloon.am"/>
    <Model Handle="Item_6" Filename="FrogBomb.am"/>
    <Model Handle="Item_7" Filename="Pulse.am"/>
    <Model Handle="Item_8" Filename="DepthCharge.am"/>
    <Model Handle="Item_8_ring" Filename="DepthChargeRing.am"/>
    <Model Handle="Item_bomb" Filename="PickUp.am"/>
    <Data Handle="Item_balloon" Filename="Balloon.am"/>
    <Data Handle="Item_balloon_vs" Filename="Shaders\Balloon.vs"/>
    <Data Handle="Item_balloon_fs" Filename="Shaders\Balloon.fs"/>
    <Data Handle="Item_torpedo_trail" Filename="WakeTrail.tga"/>
    <!-- Sound samples, looked up by handle: the hull's water noise, the
         torpedo's wake and the weapons in flight. -->
    <Data Handle="boat_trail" Filename="boat_trail.wav"/>
    <Data Handle="torpedo_trail" Filename="torpedo_trail.wav"/>
    <Data Handle="Item_torpedo_sound" Filename="torpedo_loop.wav"/>
    <Data Handle="Item_missile_sound" Filename="missile_loop.wav"/>
    <Data Handle="Item_balloon_sound" Filename="balloon_loop.wav"/>
    <Data Handle="Item_frogbomb_sound" Filename="frogbomb_loop.wav"/>
    <Data Handle="Item_emp_sound" Filename="emp_loop.wav"/>
    <Data Handle="DeepBlast" Filename="DeepBlast.wav"/>
  </Prerequisities>
</GameScene>
